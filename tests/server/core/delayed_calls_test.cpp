/*
 * Exercises delayed callbacks: the order they fall due, immediate runs, the flush on stop, and
 * scheduling from inside a callback. Callbacks append names to a list guarded by a mutex, and the
 * test thread waits on a condition variable until the list is long enough.
 */
#include "server/core/delayed_calls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wz::server {
namespace {

// Records which calls ran, from any thread.
struct Probe {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> ran;

    std::function<void()> call(std::string name) {
        return [this, name] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
            changed.notify_all();
        };
    }
    std::vector<std::string> wait_for(std::size_t n) {
        std::unique_lock lock(mutex);
        // Ten seconds bound a failing run. The list is returned even when it is short, so the
        // caller's comparison shows what is missing.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return ran.size() >= n; });
        return ran;
    }
};

TEST(DelayedCalls, RunInTheOrderTheyFallDueAndStopFlushesTheRest) {
    Probe probe;
    DelayedCalls calls;
    calls.after(0, probe.call("at once"));
    // Waiting for zero entries returns at once, so this passes only if the call has already run.
    EXPECT_EQ(probe.wait_for(0), std::vector<std::string>{"at once"}) << "no delay runs on the caller's thread";
    calls.after(3'600'000, probe.call("an hour"));
    calls.after(200, probe.call("200 ms"));
    calls.after(100, probe.call("100 ms"));
    EXPECT_EQ(probe.wait_for(3), (std::vector<std::string>{"at once", "100 ms", "200 ms"}));

    // Stopping answers what still waits, and what comes after at once.
    calls.stop();
    EXPECT_EQ(probe.wait_for(4).back(), "an hour");
    calls.after(3'600'000, probe.call("after stop"));
    EXPECT_EQ(probe.wait_for(5).back(), "after stop");
}

TEST(DelayedCalls, ACallMayScheduleAnother) {
    Probe probe;
    DelayedCalls calls;
    calls.after(10, [&] { calls.after(10, probe.call("second")); });
    EXPECT_EQ(probe.wait_for(1), std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace wz::server
