#pragma once
// The press behaviour of the lobby's buttons and the code keyboard's keys:
// touch-down takes the touch focus, so the release or cancel comes back to
// the same node wherever the finger has gone, and that is when it acts.
#include <functional>

#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

struct PressHandlers {
    std::function<void()> on_down;                                // may be empty
    std::function<void(const engine::TouchEvent&)> on_release;  // release or cancel
};

void on_press(engine::Engine& engine, engine::Node& node, PressHandlers handlers);

}  // namespace wz::app::lobby
