#pragma once
// A few threads for work that blocks (Argon2id hashing, calls to the sign-in
// providers, picture decoding), so the HTTP threads never stall on it. Each
// kind of work gets a pool of its own: a flood of one kind cannot starve another.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wz::legacy {

class BlockingPool {
public:
    using Clock = std::chrono::steady_clock;

    BlockingPool(unsigned threads, std::size_t max_queued);
    ~BlockingPool();  // runs what is queued, then joins
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    // false when the queue is full (the caller answers 503 at once). A job
    // still queued at `deadline` is not run: `dropped` runs instead, since
    // whoever waited for it has been answered already.
    bool post(std::function<void()> job, Clock::time_point deadline, std::function<void()> dropped);

private:
    struct Queued {
        std::function<void()> job;
        Clock::time_point deadline;
        std::function<void()> dropped;
    };
    void run();
    const std::size_t max_queued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace wz::legacy
