/*
 * Shows a line of text on a rounded pill that is sized to fit it. The pill is added before the
 * label, so it lies behind.
 */
#include "client/app/controls/classic/word.h"

#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::classic {

Word& Word::create(engine::Group& parent) { return parent.add<Word>(); }

Word::Word() {
    set_name("word");
    const auto& style = skin().classicGame.textWord;
    pill_ = &add<engine::RoundedRect>(0, 0, style.getRadius());
    pill_->set_fill(style.getFill());
    pill_->set_visible(false).set_name("wordPill");
    label_ = &add<engine::Text>("", style.getFont(), kFontSize);
    label_->set_color(style.getTextColor());
    label_->set_name("wordText");
}

void Word::setText(const std::string& text) {
    label_->set_text(text);
    if (text.empty()) {
        pill_->set_visible(false);
        return;
    }
    // The label is measured only after its new text is set. A label 80 wide with a radius of 10
    // gives a pill 80 + 12 + 10 = 102 wide.
    pill_->set_size(label_->width() + kPadX + pill_->radius(), label_->height() + kPadY);
    pill_->set_visible(true);
}

const std::string& Word::getText() const { return *label_->text(); }

}  // namespace wz::app::classic
