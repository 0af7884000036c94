/*
 * Each fade stops the one before it and keeps the new handle. stop empties that handle, so calling
 * it again cancels nothing.
 */
#include "client/app/controls/classic/fade.h"

#include "client/engine/engine.h"

namespace wz::app::classic {

void Fade::to(engine::Node& node, double alpha, std::int64_t ms) {
    stop();
    auto* e = engine::Engine::current();
    if (!e || ms <= 0) {
        node.set_alpha(alpha);
        return;
    }
    running_ = e->tween(node, engine::TweenTargets().fade_to(alpha), engine::TweenOptions::over(ms));
}

void Fade::stop() {
    if (auto* e = engine::Engine::current(); e && running_) e->tweens().cancel(running_);
    running_ = {};
}

}  // namespace wz::app::classic
