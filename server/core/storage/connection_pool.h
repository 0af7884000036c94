#pragma once
// The connections of one database: opened when first needed, up to a limit;
// a caller that finds them all leased waits until one comes back.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "common/result.h"

namespace wz::server {

template <typename Connection>
class ConnectionPool {
public:
    void set_limit(std::size_t limit) {
        std::lock_guard lock(mutex_);
        limit_ = limit;
    }

    // `connect` opens a new connection when none is idle and the limit allows.
    template <typename Connect>
    wz::Result<std::unique_ptr<Connection>> lease(Connect connect) {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !idle_.empty() || open_ < limit_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        ++open_;
        lock.unlock();
        wz::Result<std::unique_ptr<Connection>> c = connect();
        if (!c.ok()) forget_one();
        return c;
    }

    void give_back(std::unique_ptr<Connection> c) {
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(std::move(c));
        }
        available_.notify_one();
    }

    // Closes a connection that can no longer be used; a new one may take its place.
    void discard(std::unique_ptr<Connection> c) {
        c.reset();
        forget_one();
    }

private:
    void forget_one() {
        {
            std::lock_guard lock(mutex_);
            --open_;
        }
        available_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
    std::size_t limit_ = 8;
};

}  // namespace wz::server
