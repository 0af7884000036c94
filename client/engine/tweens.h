#pragma once
// Value animation over time with an easing curve.
//
// value() animates any number through a setter; to() animates a node's
// position, scale, rotation and alpha. A tween belongs to its node (to()) or
// to the owner given (value()) and stops, without its completion, once that
// owner's lifetime ended. Values are taken at the start (after the delay). A tween whose
// update threw stops there, without its completion.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "client/engine/easing.h"
#include "client/engine/handle.h"
#include "client/engine/lifetime.h"
#include "client/engine/node.h"

namespace wz::engine {

class ErrorReporter;

using TweenHandle = Handle;

// TweenOptions::over(400, Easing::out_quad).after(100).then([] { ... })
struct TweenOptions {
    std::int64_t duration_ms = 500;
    std::int64_t delay_ms = 0;
    Easing easing = Easing::linear;
    std::function<void()> on_complete;

    static TweenOptions over(std::int64_t ms, Easing e = Easing::linear) {
        TweenOptions o;
        o.duration_ms = ms;
        o.easing = e;
        return o;
    }
    TweenOptions& after(std::int64_t delay) { delay_ms = delay; return *this; }
    TweenOptions& then(std::function<void()> fn) { on_complete = std::move(fn); return *this; }
};

// TweenTargets().move_to(10, 20).fade_to(0); properties left out keep their value.
struct TweenTargets {
    std::optional<double> x, y, alpha, scale_x, scale_y, rotation;

    TweenTargets& x_to(double v) { x = v; return *this; }
    TweenTargets& y_to(double v) { y = v; return *this; }
    TweenTargets& move_to(double vx, double vy) { x = vx; y = vy; return *this; }
    TweenTargets& fade_to(double a) { alpha = a; return *this; }
    TweenTargets& scale_to(double s) { scale_x = s; scale_y = s; return *this; }
    TweenTargets& scale_to(double sx, double sy) { scale_x = sx; scale_y = sy; return *this; }
    TweenTargets& rotate_to(double deg) { rotation = deg; return *this; }
};

class Tweens {
public:
    explicit Tweens(ErrorReporter& errors) : errors_(errors) {}

    TweenHandle to(std::int64_t now_ms, Node& node, TweenTargets targets, TweenOptions options);
    TweenHandle value(std::int64_t now_ms, double from, double to, std::function<void(double)> on_value,
                      TweenOptions options, Lifetime::Watch owner);
    // A cancelled tween stays where it is and does not complete.
    bool cancel(TweenHandle h);
    void cancel_all(const Node& owner);
    bool active(TweenHandle h) { return tweens_.get(h) != nullptr; }
    std::size_t size() const { return tweens_.size(); }

    // Moves every running tween to now_ms; finished ones complete and go.
    void update(std::int64_t now_ms);

private:
    struct Tween {
        std::int64_t start = 0, duration = 0;
        Easing easing = Easing::linear;
        bool started = false;
        std::shared_ptr<std::function<void()>> on_start;
        std::shared_ptr<std::function<void(double)>> apply;  // eased progress 0..1 (may overshoot)
        std::shared_ptr<std::function<void()>> on_complete;
        Lifetime::Watch owner;
        std::uint64_t order = 0;
    };
    TweenHandle add(std::int64_t now_ms, Tween t, const TweenOptions& o, Lifetime::Watch owner);

    ErrorReporter& errors_;
    SlotMap<Tween> tweens_;
    std::uint64_t next_order_ = 0;
};

}  // namespace wz::engine
