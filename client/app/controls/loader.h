#pragma once
// `loader`: five white dots circling the centre while something loads. It
// does nothing until show(); its frame updates run until hide() or destroy().
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class Loader : public engine::Group {
public:
    static constexpr int kDots = 5;
    static constexpr double kDotRadius = 5, kOrbit = 30;

    static Loader& create(engine::Engine& engine, engine::Group& parent, double x, double y);
    explicit Loader(engine::Engine& engine);
    std::string_view type_name() const override { return "loader"; }

    void show();
    void hide();
    void destroy();
    bool running() const { return static_cast<bool>(frame_); }

    // Places the dots for t seconds of the app's running time.
    void turn(double t_seconds);

private:
    engine::Engine& engine_;
    engine::Handle frame_;
};

}  // namespace wz::app
