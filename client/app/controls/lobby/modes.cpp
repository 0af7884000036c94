/*
 * Builds the caption and a strip of four cards, then moves that strip by finger, by tap or by
 * setMode. A release in handleTouch or a tap on a card picks an index and hands it to ease_to, and
 * the end of the ease calls report. ease_ and pendingReport_ describe one running ease and are set
 * and cleared together. Whoever takes over the strip must clear both: ease_to reports the
 * interrupted card first, while a new touch and setMode drop it unreported.
 */
#include "client/app/controls/lobby/modes.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "client/app/appServices.h"
#include "client/app/helpers/fitText.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::lobby {
namespace {

constexpr double kStripGap = 8, kTextInset = 12, kTitleSize = 24, kDescriptionSize = 16;
constexpr double kDescriptionGap = 4, kDescriptionWrap = 176, kHeaderSize = 16, kMinDescriptionSize = 11;
// Must stay one less than the number of cards: the touch area's width and the clamp in handleTouch
// both use it.
constexpr int kLastCard = 3;

}  // namespace

// The order here is the order on the strip, and the ids are what setMode looks up and report
// sends.
const std::array<ModeCard, 4>& Modes::cards() {
    static const std::array<ModeCard, 4> list{{
        {"classic", "Tryb klasyczny", "Oryginalny Wyrazomat oparty\nna słowniku bez odmian."},
        {"royale", "Battle Royale", "Nowy słownik, nowe zasady,\nnowe emocje z rywalizacji."},
        {"miniWord", "Znajdź słowo", "Znajdź 5-cio literowe słowo\nw 6-ciu próbach."},
        {"miniFour", "Cztery litery", "Układaj słowa 4-ro literowe\nna czas."},
    }};
    return list;
}

Modes& Modes::create(engine::Engine& engine, engine::Group& parent, OnChoice onChoice) {
    return parent.add<Modes>(engine, std::move(onChoice));
}

Modes::Modes(engine::Engine& engine, OnChoice onChoice) : engine_(engine), onChoice_(std::move(onChoice)) {
    set_name("modes");
    const auto& lobby = skin().lobby;
    auto& header = add<engine::Text>("Dostępne tryby gry:", lobby.modeHeader.getFont(), kHeaderSize);
    header.set_color(lobby.modeHeader.getTextColor());
    header.set_align(engine::TextAlign::left);
    header.set_anchor(0, 0).set_position(0, 0);
    header.set_name("modeHeader");

    strip_ = &add<engine::Group>();
    strip_->set_name("strip").set_position(0, header.height() + kStripGap);
    const auto& item = lobby.modeItem;
    for (std::size_t i = 0; i < cards().size(); ++i) {
        const ModeCard& c = cards()[i];
        auto& card = strip_->add<engine::Group>();
        // Card i sits at 210 * i, so a strip x of -210 * i brings it to the left edge: card 2 is
        // at 420 and shows there when the strip is at -420.
        card.set_name(c.id).set_position(kCardStep * static_cast<double>(i), 0);
        auto& box = card.add<engine::RoundedRect>(kCardWidth, kCardHeight, item.getRadius());
        box.set_fill(item.getFill());
        box.set_anchor(0, 0);
        auto& title = card.add<engine::Text>(c.title, item.getFont1(), kTitleSize);
        title.set_color(item.getTextColor1());
        title.set_align(engine::TextAlign::left);
        title.set_anchor(0, 0).set_position(kTextInset, kTextInset);
        auto& text = card.add<engine::Text>(c.description, item.getFont2(), kDescriptionSize);
        text.set_color(item.getTextColor2());
        text.set_align(engine::TextAlign::left);
        text.set_wrap_width(kDescriptionWrap);
        // A description keeps its own line breaks: where the skin's font is
        // too wide for the card, the text gets smaller instead of longer.
        const std::string_view description(c.description);
        // One line more than there are breaks: a description with a single '\n' may take two
        // lines.
        const auto lines = static_cast<std::size_t>(std::ranges::count(description, '\n')) + 1;
        fit_lines(text, lines, kMinDescriptionSize);
        text.set_anchor(0, 0).set_position(kTextInset, kTextInset + title.height() + kDescriptionGap);
        card.on_tap([this, index = static_cast<int>(i)](engine::TapEvent&) {
            ease_to(index);
            return true;
        });
    }
    // Over the whole strip, so the gaps between the cards take touches too.
    auto& area = strip_->add<engine::Rect>(kCardStep * kLastCard + kCardWidth, kCardHeight);
    area.set_anchor(0, 0);
    area.set_alpha(0).set_hit_test_invisible(true);
    area.set_name("touchArea");

    height_ = strip_->y() + kCardHeight;
    on_touch([this](engine::TouchEvent& ev) { return handleTouch(ev); });
}

double Modes::offset() const { return strip_->x(); }

// Follows the strip: with the strip at -210, card 1 has its centre at x = -210 + 210 + 100 = 100.
engine::Point Modes::card_centre(int index) const {
    return {strip_->x() + kCardStep * index + kCardWidth / 2, strip_->y() + kCardHeight / 2};
}

// An unknown id returns before the cancel, so a running ease goes on and still reports. A known id
// ends the ease without a report, since the caller already knows the mode it asked for.
void Modes::setMode(const std::string& id) {
    const auto& list = cards();
    auto it = std::find_if(list.begin(), list.end(), [&](const ModeCard& c) { return id == c.id; });
    if (it == list.end()) return;
    engine_.tweens().cancel(ease_);
    ease_ = {};
    pendingReport_ = -1;
    strip_->set_x(-kCardStep * static_cast<double>(it - list.begin()));
}

bool Modes::handleTouch(engine::TouchEvent& ev) {
    engine::Engine& e = engine_;
    switch (ev.phase) {
    case engine::TouchPhase::began:
        // With the focus here, moves and the release still arrive when the finger leaves the
        // strip.
        e.touches().set_focus(this);
        e.tweens().cancel(ease_);  // the finger holds the strip now
        ease_ = {};
        // The interrupted ease reports nothing; the release of this touch starts an ease with its
        // own report.
        pendingReport_ = -1;
        downOffset_ = strip_->x();
        downX_ = ev.x;
        return true;
    case engine::TouchPhase::moved:
        // Measured from where the touch began, not from the last move, so no error adds up. There
        // is no clamp here: the strip can be pulled past its ends until the release brings it
        // back.
        strip_->set_x(downOffset_ + (ev.x - downX_));
        return true;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
        e.touches().set_focus(nullptr);
        const double d = ev.x - downX_;
        // The strip's place at touch-down counted in cards, so a short drag returns to the card
        // nearest to where it began. From rest on card 1, p is 1: a drag of -60 gives 2, +60 gives
        // 0 and +30 stays at 1.
        const double p = -downOffset_ / kCardStep;
        double target = std::round(p);
        if (std::abs(d) >= kSwipeThreshold) target = d > 0 ? std::floor(p) - 1 : std::ceil(p) + 1;
        // A swipe past an end stays on the end card: from card 0 to the right the target is -1,
        // clamped to 0. That card is still eased to and reported again.
        ease_to(static_cast<int>(std::clamp(target, 0.0, static_cast<double>(kLastCard))));
        return true;
    }
    }
    return false;
}

// A new ease (a tap right after the release) ends the running one, whose
// card is reported first, so every release and every tap reports once.
void Modes::ease_to(int index) {
    engine::Engine& e = engine_;
    if (pendingReport_ >= 0) {
        const int earlier = pendingReport_;
        e.tweens().cancel(ease_);
        ease_ = {};
        // Cleared before the report, so a callback that calls setMode or comes back here finds no
        // pending card and cannot report it twice.
        pendingReport_ = -1;
        report(earlier);
    }
    const double to = -kCardStep * index;
    pendingReport_ = index;
    // Starts from wherever the strip is and takes the same time for any distance.
    ease_ = e.tween(*strip_, engine::TweenTargets().x_to(to),
                     engine::TweenOptions::over(kEaseMs, engine::Easing::out_quad).then([this, index] {
                         ease_ = {};
                         pendingReport_ = -1;
                         report(index);
                     }));
}

// The index is not checked, so callers must pass 0 to kLastCard. An empty callback is allowed.
void Modes::report(int index) {
    if (onChoice_) onChoice_(ModeChoice{cards()[static_cast<std::size_t>(index)].id});
}

}  // namespace wz::app::lobby
