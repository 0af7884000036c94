/*
 * Shows a word with its meaning below and fades the pair in and out as one group. show() may be
 * called again at any time: it stops the running fade, swaps the texts and starts from
 * transparent. hide() changes the opacity and leaves the texts in place.
 */
#include "client/app/controls/royale/wordDef.h"

#include "client/app/helpers/skin.h"
#include "client/engine/text.h"

namespace wz::app::royale {

WordDef& WordDef::create(engine::Engine& engine, engine::Group& parent) { return parent.add<WordDef>(engine); }

WordDef::WordDef(engine::Engine& engine) : engine_(engine) {
    set_name("wordDef");
    const auto color = skin().classicGame.textWord.getTextColor();
    word_ = &add<engine::Text>("", skin().default_.header.getFont(), kFontSize);
    word_->set_color(color).set_align(engine::TextAlign::left);
    word_->set_anchor(0, 0).set_name("wordDefWord");
    meaning_ = &add<engine::Text>("", skin().classicGame.textWords.getFont(), kFontSize);
    meaning_->set_color(color).set_align(engine::TextAlign::left).set_wrap_width(kWrap);
    meaning_->set_anchor(0, 0).set_name("wordDefMeaning");
    set_alpha(0);
}

void WordDef::show(const std::string& word, const std::string& meaning) {
    fade_.stop(engine_);
    word_->set_text(word);
    meaning_->set_text(meaning);
    // Depends on the word just set: a height of 18 puts the meaning at y = 23.
    meaning_->set_y(word_->height() + kGap);
    set_alpha(0);
    fade_.to(engine_, *this, 1, kInMs);
}

void WordDef::hide() { fade_.to(engine_, *this, 0, kOutMs); }

}  // namespace wz::app::royale
