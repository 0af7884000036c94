/*
 * Draws a row of four letter slots, each a fixed placeholder with a square and a letter at the
 * same spot that start out transparent. The constructor builds all the nodes once and keeps
 * pointers to the changing ones in slots_. Showing and hiding afterwards only set a letter's text
 * and fade its square and label, each through its own handle in the slot.
 */
#include "client/app/controls/miniFour/word.h"

#include "client/app/controls/miniFour/tileLook.h"
#include "client/app/helpers/skin.h"
#include "client/engine/screen_layout.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::miniFour {
namespace {

constexpr double kLetterSize = 30;

}  // namespace

Word& Word::create(engine::Engine& engine, engine::Group& parent, double y) { return parent.add<Word>(engine, y); }

Word::Word(engine::Engine& engine, double y) : engine_(engine) {
    set_name("word");
    set_position(0, y);
    const auto& item = skin().fourGame.boardItem;
    const std::string font = letter_font(skin().fourGame.boardItem.word);
    for (int i = 0; i < 4; ++i) {
        // The factors -1.5 to 1.5 spread the slots evenly about the middle: on a 320-point width
        // the centres are at 46, 122, 198 and 274.
        const double x = engine::kContentWidth / 2 + (i - 1.5) * kSlotStep, cy = kSlotSize / 2;
        auto& placeholder = add<engine::RoundedRect>(kSlotSize, kSlotSize, item.word.getRadius());
        placeholder.set_fill(item.placeholder.getFill());
        placeholder.set_position(x, cy).set_name("slot" + std::to_string(i));

        Slot& s = slots_[i];
        s.square = &add<engine::RoundedRect>(kSlotSize, kSlotSize, item.word.getRadius());
        s.square->set_fill(item.word.getFill());
        s.square->set_position(x, cy).set_alpha(0);
        s.square->set_name("slotSquare" + std::to_string(i));
        s.label = &add<engine::Text>("", font, kLetterSize);
        s.label->set_color(item.word.getTextColor());
        s.label->set_position(x, cy).set_alpha(0);
        s.label->set_name("slotLetter" + std::to_string(i));
    }
}

// In the parent's coordinates. The x holds only while the group stays at x 0, where the
// constructor puts it.
engine::Point Word::centre() const { return {engine::kContentWidth / 2, y() + kSlotSize / 2}; }

void Word::showLetter(int slot, const std::string& letter) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    Slot& s = slots_[slot];
    s.label->set_text(letter);
    fadeTo(engine_, *s.square, s.square_fade, 1, kShowMs);
    fadeTo(engine_, *s.label, s.label_fade, 1, kShowMs);
}

// The labels keep their text, so the letters stay readable while they fade; showLetter replaces
// it.
void Word::hideLetters() {
    for (Slot& s : slots_) {
        fadeTo(engine_, *s.square, s.square_fade, 0, kHideMs);
        fadeTo(engine_, *s.label, s.label_fade, 0, kHideMs);
    }
}

}  // namespace wz::app::miniFour
