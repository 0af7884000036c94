/*
 * Keeps timers in a slot map and, on each fire_due() call, runs the callbacks whose time has come.
 * Both ways of starting a timer end in every(), which stores an absolute due time; pausing swaps
 * it for the time left and resuming turns that back into a due time. The caller passes the time
 * in, so these calls must share one clock. Callbacks may change the map, so fire_due() collects
 * handles first and looks each one up again before running it.
 */
#include "client/engine/timers.h"

#include <algorithm>

#include "client/engine/errors.h"

namespace wz::engine {

TimerHandle Timers::after(std::int64_t now_ms, std::int64_t delay_ms, std::function<void()> fn,
                          Lifetime::Watch owner) {
    return every(now_ms, delay_ms, [f = std::move(fn)](int) { f(); }, std::move(owner), 1);
}

TimerHandle Timers::every(std::int64_t now_ms, std::int64_t interval_ms, std::function<void(int)> fn,
                          Lifetime::Watch owner, int count) {
    Timer t;
    t.interval = std::max<std::int64_t>(0, interval_ms);
    t.due = now_ms + t.interval;
    t.count = count;
    t.order = next_order_++;
    t.fn = std::make_shared<std::function<void(int)>>(std::move(fn));
    t.owner = std::move(owner);
    return timers_.insert(std::move(t));
}

bool Timers::cancel(TimerHandle h) { return timers_.erase(h); }

bool Timers::pause(TimerHandle h, std::int64_t now_ms) {
    Timer* t = timers_.get(h);
    if (!t || t->paused_left >= 0) return false;
    // paused_left is also the paused flag, with -1 for running, so an overdue timer is clamped to
    // 0. Due at 500 and paused at 300 leaves 200; resumed at 1000, it is due at 1200.
    t->paused_left = std::max<std::int64_t>(0, t->due - now_ms);
    return true;
}

bool Timers::resume(TimerHandle h, std::int64_t now_ms) {
    Timer* t = timers_.get(h);
    if (!t || t->paused_left < 0) return false;
    t->due = now_ms + t->paused_left;
    t->paused_left = -1;
    return true;
}

void Timers::fire_due(std::int64_t now_ms) {
    struct Due {
        TimerHandle h;
        std::int64_t due;
        std::uint64_t order;
    };
    std::vector<Due> due;
    for (TimerHandle h : timers_.handles()) {
        Timer* t = timers_.get(h);
        if (t->owner.expired()) {
            timers_.erase(h);  // its owner is gone: the timer goes with it
            continue;
        }
        if (t->paused_left < 0 && t->due <= now_ms) due.push_back({h, t->due, t->order});
    }
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (const Due& d : due) {
        Timer* t = timers_.get(d.h);  // an earlier callback may have cancelled it
        if (!t || t->paused_left >= 0) continue;
        if (t->owner.expired()) {
            timers_.erase(d.h);
            continue;
        }
        int n = ++t->fired;
        // Holds the function alive: erasing the timer would otherwise destroy it before or during
        // its own call.
        auto fn = t->fn;
        if (t->count > 0 && n >= t->count) {
            timers_.erase(d.h);
        } else {
            // Keep the cadence, but after a long stall skip the missed beats.
            t->due += std::max<std::int64_t>(1, t->interval);
            // With interval 100, due 1000 and now 1350, the step gives 1100, still past, so the
            // next beat is 1450.
            if (t->due <= now_ms) t->due = now_ms + std::max<std::int64_t>(1, t->interval);
        }
        // A repeating timer that threw would throw again at every beat.
        if (!errors_.guard("timer callback", [&] { (*fn)(n); })) timers_.erase(d.h);
    }
}

}  // namespace wz::engine
