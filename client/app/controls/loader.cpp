/*
 * Places a ring of fading dots from the engine's clock. show() registers one frame listener that
 * calls turn() with the current time, and hide() removes it; the position depends on the time
 * alone, so no angle is stored between frames.
 */
#include "client/app/controls/loader.h"

#include <cmath>

#include "client/app/appServices.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"

namespace wz::app {

Loader& Loader::create(engine::Engine& engine, engine::Group& parent, double x, double y) {
    auto& loader = parent.add<Loader>(engine);
    loader.set_position(x, y);
    return loader;
}

Loader::Loader(engine::Engine& engine) : engine_(engine) {
    set_name("loader");
    set_visible(false);
    for (int k = 1; k <= kDots; ++k) {
        auto& dot = add<engine::Circle>(kDotRadius);
        dot.set_fill(engine::Color{1, 1, 1, 1});
        // Opacities run 1, 0.9, 0.8, 0.7, 0.6.
        dot.set_alpha(1 - 0.1 * (k - 1));
    }
    turn(0);
}

void Loader::turn(double t) {
    for (int k = 1; k <= kDots; ++k) {
        // Dots sit 30 degrees apart, each fainter one behind the last; 3 radians a second makes a
        // turn in about 2.1 s. The dots must stay the first children, in this order.
        const double angle = -(k - 1) * M_PI / 6 + 3 * t;
        child(static_cast<std::size_t>(k - 1)).set_position(kOrbit * std::cos(angle), kOrbit * std::sin(angle));
    }
}

void Loader::show() {
    set_visible(true);
    engine::Engine& e = engine_;
    // A second show() keeps the listener it has, as overwriting the handle would leave the old one
    // running with no way to remove it.
    if (frame_) return;
    turn(e.now_ms() / 1000.0);
    frame_ = e.on_frame([this](const engine::FrameTime& t) { turn(t.now_ms / 1000.0); }, lifetime());
}

void Loader::hide() {
    set_visible(false);
    if (frame_) engine_.remove_frame_listener(frame_);
    frame_ = {};
}

void Loader::destroy() {
    hide();
    if (parent()) engine::Node::remove();
}

}  // namespace wz::app
