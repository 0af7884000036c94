/*
 * Builds and switches between two scrolling lists that share one place beside a rule. In a round's
 * course show() empties the found list and fades it in, addWord() appends to it, resize() fades it
 * out while the rule grows, and addAllWords() fills and reveals the other list. Both lists get
 * their rows from add_row(), which stacks them by the number already there; taps on word rows go
 * to one shared listener.
 */
#include "client/app/controls/classic/words.h"

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"
#include "common/utf8.h"

namespace wz::app::classic {

namespace {

constexpr double kTextInset = 8;
// 160 / 20 gives 8 rows that fit without scrolling.
constexpr std::size_t kFoundRowsShown = static_cast<std::size_t>(Words::kFoundHeight / Words::kRowHeight);

engine::ScrollView& add_list(engine::Engine& engine, engine::Group& parent, double height, const char* name) {
    auto& list = parent.add<engine::ScrollView>(engine, Words::kWidth, height);
    list.set_position(1, 0).set_name(name);
    list.set_content_size(Words::kWidth, 0);
    return list;
}

}  // namespace

Words& Words::create(engine::Engine& engine, engine::Group& parent) { return parent.add<Words>(engine); }

Words::Words(engine::Engine& engine) : engine_(engine) {
    set_name("words");
    rule_ = &add<engine::Rect>(1, kFoundHeight);
    rule_->set_anchor(0, 0).set_name("wordsRule");
    rule_->set_fill(skin().classicGame.textWords.getTextColor());
    found_ = &add_list(engine_, *this, kFoundHeight, "wordsFound");
    all_ = &add_list(engine_, *this, kAllHeight, "wordsAll");
    rule_->set_alpha(0);
    found_->set_alpha(0);
    all_->set_alpha(0);
}

void Words::setWordTapListener(std::function<void(const ShownWord&)> listener) {
    on_word_tap_ = std::move(listener);
}

void Words::show() {
    // A growth still running from resize() would go on setting the height after the reset below.
    if (grow_) engine_.tweens().cancel(grow_);
    grow_ = {};
    rule_->set_size(1, kFoundHeight);
    found_->content().clear();
    found_->set_content_size(kWidth, 0);
    rule_fade_.to(engine_, *rule_, 1);
    found_fade_.to(engine_, *found_, 1);
    // A round started without hide() must not keep last round's list on top.
    all_fade_.to(engine_, *all_, 0, 0);
}

void Words::addWord(const std::string& word) {
    add_word_row(*found_, word, false);
    // The new row is already counted, so scrolling starts with the ninth word.
    if (found_->content().size() > kFoundRowsShown) found_->scroll_to(0, found_->max_scroll_y());
}

void Words::resize() {
    found_fade_.to(engine_, *found_, 0);
    engine::Engine& e = engine_;
    if (grow_) e.tweens().cancel(grow_);
    // The tween's callback goes through this reference and checks it on each step, rather than
    // relying on the raw pointer.
    engine::NodeRef<engine::Rect> rule(rule_);
    grow_ = e.tween_value(
        rule_->height(), kAllHeight,
        [rule](double h) {
            if (auto* r = rule.get()) r->set_size(1, h);
        },
        engine::TweenOptions::over(kGrowMs), rule_->lifetime());
}

void Words::addAllWords(const std::vector<ShownWord>& words) {
    all_->content().clear();
    all_->set_content_size(kWidth, 0);
    // No word has length 0, so the first one always gets a header. Lengths 3, 3, 4 give headers
    // before the first and third words; a length that came back later would get a second header.
    std::size_t previous = 0;
    for (const auto& entry : words) {
        const std::size_t length = utf8::length(entry.word);
        if (length != previous) {
            add_header_row(*all_, length);
            previous = length;
        }
        add_word_row(*all_, entry.word, entry.found);
    }
    all_->scroll_to(0, 0);
    all_fade_.to(engine_, *all_, 1);
}

void Words::hide() {
    // The found list is not touched here; resize() is what fades it out.
    all_fade_.to(engine_, *all_, 0);
    rule_fade_.to(engine_, *rule_, 0);
}

engine::Group& Words::add_row(engine::ScrollView& list) {
    auto& content = list.content();
    auto& row = content.add<engine::Group>();
    // The row is already in content: the third one gets y = 2 * 20 = 40, and the content height
    // below becomes 60.
    row.set_y(static_cast<double>(content.size() - 1) * kRowHeight);
    // An empty box takes taps on the whole row, not only on its letters.
    auto& box = row.add<engine::Rect>(kWidth, kRowHeight);
    box.set_anchor(0, 0);
    box.set_fill(engine::Fill::none());
    list.set_content_size(kWidth, static_cast<double>(content.size()) * kRowHeight);
    return row;
}

void Words::add_word_row(engine::ScrollView& list, const std::string& word, bool found) {
    const auto& look = skin().classicGame.textWords;
    auto& row = add_row(list);
    row.set_name("wordRow");
    auto& text = row.add<engine::Text>(word, look.getFont(), kWordSize);
    text.set_color(found ? look.found.getTextColor() : look.getTextColor()).set_align(engine::TextAlign::left);
    text.set_anchor(0, 0.5).set_position(kTextInset, kRowHeight / 2);
    // The word is copied into the handler, since the caller's string need not outlive this call.
    row.on_tap([this, shown = ShownWord{word, found}](engine::TapEvent&) {
        if (on_word_tap_) {
            // Called through a copy, so a listener that sets another one does not destroy the
            // function while it runs.
            auto listener = on_word_tap_;
            listener(shown);
        }
        return true;
    });
}

void Words::add_header_row(engine::ScrollView& list, std::size_t length) {
    auto& row = add_row(list);
    row.set_name("headerRow");
    auto& text = row.add<engine::Text>(std::to_string(length) + " - literowe", skin().default_.header.getFont(),
                                       kHeaderSize);
    text.set_color(skin().classicGame.textWords.getTextColor()).set_align(engine::TextAlign::left);
    text.set_anchor(0, 0.5).set_position(kTextInset, kRowHeight / 2);
    // Taken, so a header never passes a tap to a row of the list beneath.
    row.on_tap([](engine::TapEvent&) { return true; });
}

}  // namespace wz::app::classic
