#pragma once
// `word`: the four slots of the Mini Four screen that show the letters being
// entered (and the solution when a game ends). Slots are numbered 0 to 3 from
// the left.
#include <array>
#include <string>

#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::miniFour {

class Word : public engine::Group {
public:
    static constexpr double kSlotSize = 68, kSlotStep = 76;
    static constexpr std::int64_t kShowMs = 100, kHideMs = 200;

    // The slots centred on the 320-point screen with their top at y.
    static Word& create(engine::Engine& engine, engine::Group& parent, double y);
    Word(engine::Engine& engine, double y);
    std::string_view type_name() const override { return "word"; }

    // Sets the slot's letter and fades it in; a slot outside 0..3 is ignored.
    void showLetter(int slot, const std::string& letter);
    void hideLetters();

    const engine::Text& letter(int slot) const { return *slots_.at(slot).label; }
    const engine::RoundedRect& square(int slot) const { return *slots_.at(slot).square; }
    engine::Point centre() const;

private:
    engine::Engine& engine_;
    struct Slot {
        engine::RoundedRect* square = nullptr;
        engine::Text* label = nullptr;
        engine::Handle square_fade, label_fade;
    };
    std::array<Slot, 4> slots_;
};

}  // namespace wz::app::miniFour
