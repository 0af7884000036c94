#include "client/app/controls/classic/fade.h"

#include "client/app/appServices.h"
#include "client/engine/engine.h"

namespace wz::app::classic {

void Fade::to(engine::Node& node, double alpha, std::int64_t ms) {
    stop();
    engine::Engine& e = app_engine();
    if (ms <= 0) {
        node.set_alpha(alpha);
        return;
    }
    running_ = e.tween(node, engine::TweenTargets().fade_to(alpha), engine::TweenOptions::over(ms));
}

void Fade::stop() {
    if (running_) app_engine().tweens().cancel(running_);
    running_ = {};
}

}  // namespace wz::app::classic
