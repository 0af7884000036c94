#pragma once
// One-shot and repeating timers on the monotonic clock.
//
// Every timer has an owner: it never fires once the owner's lifetime ended
// (a node removed or destroyed), and it is dropped at the next frame. A timer whose callback
// threw is stopped. Handles are generational, so cancelling a timer that
// already finished does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/engine/handle.h"
#include "client/engine/lifetime.h"
#include "client/engine/node.h"

namespace wz::engine {

class ErrorReporter;

using TimerHandle = Handle;

class Timers {
public:
    explicit Timers(ErrorReporter& errors) : errors_(errors) {}

    // Fires once, delay_ms after now (at the first frame at or after that moment).
    TimerHandle after(std::int64_t now_ms, std::int64_t delay_ms, std::function<void()> fn, Lifetime::Watch owner);
    // Fires every interval_ms; count 0 repeats until cancelled. The callback gets
    // the number of this firing, from 1.
    TimerHandle every(std::int64_t now_ms, std::int64_t interval_ms, std::function<void(int)> fn,
                      Lifetime::Watch owner, int count = 0);
    bool cancel(TimerHandle h);
    bool pause(TimerHandle h, std::int64_t now_ms);
    bool resume(TimerHandle h, std::int64_t now_ms);
    bool active(TimerHandle h) { return timers_.get(h) != nullptr; }
    std::size_t size() const { return timers_.size(); }

    // Runs every timer due at now_ms, earliest first. Timers started by these
    // callbacks wait for the next frame.
    void fire_due(std::int64_t now_ms);

private:
    struct Timer {
        std::int64_t due = 0, interval = 0, paused_left = -1;
        int count = 0, fired = 0;
        std::uint64_t order = 0;
        std::shared_ptr<std::function<void(int)>> fn;  // shared: a callback may cancel itself
        Lifetime::Watch owner;
    };
    ErrorReporter& errors_;
    SlotMap<Timer> timers_;
    std::uint64_t next_order_ = 0;
};

}  // namespace wz::engine
