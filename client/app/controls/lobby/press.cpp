/*
 * Turns a node's touch phases into one call on touch-down and one on release or cancel, holding
 * the touch focus in between.
 */
#include "client/app/controls/lobby/press.h"

#include "client/engine/engine.h"

namespace wz::app::lobby {

void on_press(engine::Engine& engine, engine::Node& node, PressHandlers handlers) {
    node.on_touch([&engine, h = std::move(handlers)](engine::TouchEvent& event) {
        switch (event.phase) {
            case engine::TouchPhase::began:
                engine.touches().set_focus(event.target);
                if (h.on_down) h.on_down();
                return true;
            case engine::TouchPhase::moved:
                return true;
            case engine::TouchPhase::ended:
            case engine::TouchPhase::cancelled:
                // The focus is given up before the handler runs, so a handler that takes it for
                // another node keeps it.
                engine.touches().set_focus(nullptr);
                if (h.on_release) h.on_release(event);
                return true;
        }
        return false;
    });
}

}  // namespace wz::app::lobby
