#pragma once
// Group commit: one committer thread per database takes every write that
// arrived while the previous commit ran and runs them in one transaction, one
// savepoint per write (a failing write rolls back to its savepoint; the
// others still commit), then commits once (one fsync) and only then calls
// each write's `done`. Answer a client from `done`, never before: that is
// what makes an acknowledged answer durable.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "common/result.h"
#include "server/core/storage/database.h"

namespace wz::server {

struct GroupCommitterOptions {
    std::size_t max_batch = 20000;     // writes per transaction at most
    std::size_t max_pending = 200000;  // beyond this submit fails at once ("busy")
};

class GroupCommitter {
public:
    using Write = std::function<wz::Status(Database&)>;
    using Done = std::function<void(wz::Status)>;

    explicit GroupCommitter(Database& database, GroupCommitterOptions options = {});
    ~GroupCommitter();  // stop()

    // Thread-safe. `done` runs on the committer thread (or at once, with a
    // failure, when stopped or over max_pending); keep it short: post the answer.
    void submit(Write write, Done done);
    // Commits what is queued, refuses what comes after, joins the thread.
    void stop();

    struct Stats {
        std::uint64_t batches = 0, writes = 0, failed_writes = 0, failed_commits = 0;
    };
    Stats stats() const;

private:
    struct Item {
        Write write;
        Done done;
    };
    void run();
    void commit_batch(std::deque<Item>& batch);

    Database& database_;
    GroupCommitterOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    bool idle_ = false;  // the committer waits for work
    Stats stats_;
    std::thread thread_;
};

}  // namespace wz::server
