/*
 * Holds the handle of the latest alpha tween, so that each new fade first cancels the one before
 * it.
 */
#include "client/app/controls/classic/fade.h"

#include "client/engine/engine.h"

namespace wz::app::classic {

void Fade::to(engine::Engine& engine, engine::Node& node, double alpha, std::int64_t ms) {
    // Comes before the 0 ms case too, or a running tween would overwrite the alpha set directly.
    stop(engine);
    if (ms <= 0) {
        node.set_alpha(alpha);
        return;
    }
    running_ = engine.tween(node, engine::TweenTargets().fade_to(alpha), engine::TweenOptions::over(ms));
}

void Fade::stop(engine::Engine& engine) {
    if (running_) engine.tweens().cancel(running_);
    running_ = {};
}

}  // namespace wz::app::classic
