/*
 * Runs queued jobs on a fixed set of threads, first in, first out, dropping those whose deadline
 * has passed.
 */
#include "server/legacy/blocking_pool.h"

namespace wz::legacy {

BlockingPool::BlockingPool(unsigned threads, std::size_t max_queued) : max_queued_(max_queued) {
    // Zero threads would leave the queue unserved, so at least one starts.
    for (unsigned i = 0; i < (threads ? threads : 1); ++i) threads_.emplace_back([this] { run(); });
}

BlockingPool::~BlockingPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

bool BlockingPool::post(std::function<void()> job, Clock::time_point deadline, std::function<void()> dropped) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || jobs_.size() >= max_queued_) return false;
        jobs_.push_back({std::move(job), deadline, std::move(dropped)});
    }
    wake_.notify_one();
    return true;
}

void BlockingPool::run() {
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Reached with an empty queue only when stopping, so queued jobs are drained before
            // the threads end.
            if (jobs_.empty()) return;
            next = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock, so a slow job blocks neither post nor the other threads.
        if (Clock::now() < next.deadline) next.job();
        else if (next.dropped) next.dropped();
    }
}

}  // namespace wz::legacy
