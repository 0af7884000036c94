#pragma once
// `switch`: an on/off switch, 86 x 48 points, tapped anywhere to flip.
// The state and the callback change at the tap; the knob takes 100 ms to
// get there and the colours follow when it arrives.
#include <functional>
#include <optional>

#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app {

class Switch : public engine::Group {
public:
    static constexpr double kWidth = 86, kHeight = 48;
    static constexpr double kKnobOnX = 0, kKnobOffX = 38;
    static constexpr std::int64_t kMoveMs = 100;

    Switch(engine::Engine& engine, std::optional<bool> initial, std::function<void(bool)> on_change);
    std::string_view type_name() const override { return "switch"; }

    bool getValue() const { return on_; }
    // Repaints at once; no sound, no callback.
    void setValue(bool on);
    // What a tap does.
    void tap();

    const engine::RoundedRect& knob() const { return *knob_; }
    const engine::Text& on_label() const { return *on_label_; }
    const engine::Text& off_label() const { return *off_label_; }

private:
    engine::Engine& engine_;
    void paint();

    bool on_ = false;
    std::function<void(bool)> on_change_;
    engine::RoundedRect* knob_ = nullptr;
    engine::Text* on_label_ = nullptr;
    engine::Text* off_label_ = nullptr;
    engine::Handle move_;
};

}  // namespace wz::app
