/*
 * Keeps pending calls in a map sorted by due time, which one thread empties from the front.
 * after() adds to it and wakes the thread; stop() sets a flag that makes every remaining call
 * count as due, then waits for the thread to finish them.
 */
#include "server/core/delayed_calls.h"

#include <exception>
#include <string>

#include "server/core/log.h"

namespace wz::server {

namespace {

void run_logged(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log_line(std::string("delayed call threw: ") + e.what());
    }
}

}  // namespace

// thread_ is the last member declared, so the mutex, map and flag exist before run() uses them.
DelayedCalls::DelayedCalls() : thread_([this] { run(); }) {}

DelayedCalls::~DelayedCalls() { stop(); }

void DelayedCalls::after(std::int64_t delay_ms, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (delay_ms > 0 && !stopping_) {
            due_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms), std::move(fn));
            wake_.notify_all();
            return;
        }
    }
    // Reached with the mutex released, so fn may itself call after().
    run_logged(fn);
}

void DelayedCalls::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DelayedCalls::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (due_.empty()) {
            if (stopping_) return;
            wake_.wait(lock);
            continue;
        }
        auto first = due_.begin();
        if (!stopping_ && first->first > std::chrono::steady_clock::now()) {
            // A new call may be due sooner, so each wake-up looks at the front of the map again.
            wake_.wait_until(lock, first->first);
            continue;
        }
        // Take the call out before running it, so it may schedule another.
        auto fn = std::move(first->second);
        due_.erase(first);
        lock.unlock();
        run_logged(fn);
        lock.lock();
    }
}

}  // namespace wz::server
