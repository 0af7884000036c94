/*
 * Animates values over time: update() turns the clock into an eased progress and hands it to each
 * tween's apply function. to() and value() build that function and pass through add(), which fills
 * in timing, owner and order. The time given to update() must come from the same clock as the time
 * given at the start. Callbacks may cancel or add tweens, so update() walks a list of handles and
 * looks each one up when its turn comes.
 */
#include "client/engine/tweens.h"

#include <algorithm>

#include "client/engine/errors.h"

namespace wz::engine {

TweenHandle Tweens::add(std::int64_t now_ms, Tween t, const TweenOptions& o, Lifetime::Watch owner) {
    // Negative delays and durations count as zero. With a zero duration, the first update at or
    // after the start goes straight to progress 1.
    t.start = now_ms + std::max<std::int64_t>(0, o.delay_ms);
    t.duration = std::max<std::int64_t>(0, o.duration_ms);
    t.easing = o.easing;
    if (o.on_complete) t.on_complete = std::make_shared<std::function<void()>>(o.on_complete);
    t.owner = std::move(owner);
    t.order = next_order_++;
    return tweens_.insert(std::move(t));
}

TweenHandle Tweens::to(std::int64_t now_ms, Node& node, TweenTargets targets, TweenOptions options) {
    struct State {
        TweenTargets from, to;
    };
    // Shared by both closures below: on_start records the starting values here and apply reads
    // them at each update.
    auto state = std::make_shared<State>();
    state->to = targets;
    NodeRef<> ref(node);
    Tween t;
    t.on_start = std::make_shared<std::function<void()>>([state, ref] {
        Node* n = ref.get();
        if (!n) return;
        auto& f = state->from;
        const auto& to = state->to;
        // Only properties with a target are recorded, and apply reads them under the same
        // conditions. A new property needs both halves, or mix would dereference an empty
        // optional.
        if (to.x) f.x = n->x();
        if (to.y) f.y = n->y();
        if (to.alpha) f.alpha = n->alpha();
        if (to.scale_x) f.scale_x = n->scale_x();
        if (to.scale_y) f.scale_y = n->scale_y();
        if (to.rotation) f.rotation = n->rotation();
    });
    t.apply = std::make_shared<std::function<void(double)>>([state, ref](double p) {
        Node* n = ref.get();
        if (!n) return;
        const auto& f = state->from;
        const auto& to = state->to;
        auto mix = [p](const std::optional<double>& a, const std::optional<double>& b) { return *a + (*b - *a) * p; };
        // Position and scale are set in pairs, so a half without a target is written back at its
        // current value. One tween can thus move x while another moves y.
        if (to.x || to.y) n->set_position(to.x ? mix(f.x, to.x) : n->x(), to.y ? mix(f.y, to.y) : n->y());
        if (to.alpha) n->set_alpha(mix(f.alpha, to.alpha));
        if (to.scale_x || to.scale_y) {
            n->set_scale(to.scale_x ? mix(f.scale_x, to.scale_x) : n->scale_x(),
                         to.scale_y ? mix(f.scale_y, to.scale_y) : n->scale_y());
        }
        if (to.rotation) n->set_rotation(mix(f.rotation, to.rotation));
    });
    return add(now_ms, std::move(t), options, node.lifetime());
}

TweenHandle Tweens::value(std::int64_t now_ms, double from, double to, std::function<void(double)> on_value,
                          TweenOptions options, Lifetime::Watch owner) {
    Tween t;
    t.apply = std::make_shared<std::function<void(double)>>(
        [from, to, fn = std::move(on_value)](double p) { fn(from + (to - from) * p); });
    return add(now_ms, std::move(t), options, std::move(owner));
}

bool Tweens::cancel(TweenHandle h) { return tweens_.erase(h); }

void Tweens::cancel_all(const Node& owner) {
    for (TweenHandle h : tweens_.handles()) {
        Tween* t = tweens_.get(h);
        // Ownership decides, so value() tweens started with this node's lifetime go too.
        if (t->owner.same_owner(owner.lifetime())) tweens_.erase(h);
    }
}

void Tweens::update(std::int64_t now_ms) {
    auto handles = tweens_.handles();
    // Runs tweens in creation order: where two set the same property, the later one wins. Tweens
    // added during the loop are not in this list and wait for the next update.
    std::sort(handles.begin(), handles.end(), [this](Handle a, Handle b) {
        return tweens_.get(a)->order < tweens_.get(b)->order;
    });
    for (TweenHandle h : handles) {
        Tween* t = tweens_.get(h);
        if (!t) continue;  // cancelled by an earlier tween's callback
        if (t->owner.expired()) {
            tweens_.erase(h);
            continue;
        }
        if (now_ms < t->start) continue;
        if (!t->started) {
            t->started = true;
            if (auto s = t->on_start) {
                if (!errors_.guard("tween start", [&] { (*s)(); })) {
                    tweens_.erase(h);
                    continue;
                }
                // The start function may have changed the map, so the old pointer is no longer
                // good.
                t = tweens_.get(h);
                if (!t) continue;
            }
        }
        // Started at 1000 for 400 ms, a tween is at 0.25 at 1100. A late frame is held to 1, so
        // the last step gets the full progress.
        double p = t->duration > 0 ? std::min(1.0, static_cast<double>(now_ms - t->start) / t->duration) : 1.0;
        bool done = p >= 1.0;
        auto apply = t->apply;
        auto complete = t->on_complete;
        double eased = ease(t->easing, p);
        if (done) tweens_.erase(h);  // before calling out: the callbacks may start new tweens
        // One that threw would throw again at every frame of its length.
        if (!errors_.guard("tween update", [&] { (*apply)(eased); })) {
            tweens_.erase(h);
            continue;
        }
        if (done && complete) errors_.guard("tween completion", [&] { (*complete)(); });
    }
}

}  // namespace wz::engine
