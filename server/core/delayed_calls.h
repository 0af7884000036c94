#pragma once
// Calls run later, on one thread of their own, in the order they fall due:
// answers held back until a moment (a round's posting window closes) go out
// from here. A call must be short: post the answer, nothing more.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace wz::server {

// Runs fn once delay_ms have passed; how a game hands its held answers on.
using Defer = std::function<void(std::int64_t delay_ms, std::function<void()> fn)>;

class DelayedCalls {
public:
    DelayedCalls();
    ~DelayedCalls();  // stop()
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    // Thread-safe. A delay of 0 or less, or a call after stop(), runs fn at
    // once on the caller's thread.
    void after(std::int64_t delay_ms, std::function<void()> fn);
    // Runs every waiting call now, so no held answer is lost, and joins the thread.
    void stop();

    Defer defer() {
        return [this](std::int64_t delay_ms, std::function<void()> fn) { after(delay_ms, std::move(fn)); };
    }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace wz::server
