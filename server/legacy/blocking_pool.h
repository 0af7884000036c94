#pragma once
// A few threads for work that blocks (Argon2id hashing, calls to the sign-in
// providers, picture decoding), so the HTTP threads never stall on it.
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
    explicit BlockingPool(unsigned threads);
    ~BlockingPool();  // runs what is queued, then joins
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    // false when the queue is full (the caller answers 503 at once).
    bool post(std::function<void()> job);

    static constexpr std::size_t kMaxQueued = 4096;

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace wz::legacy
