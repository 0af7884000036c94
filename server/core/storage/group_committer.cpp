#include "server/core/storage/group_committer.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "server/core/log.h"

namespace wz::server {

GroupCommitter::GroupCommitter(Database& database, GroupCommitterOptions options)
    : database_(database), options_(options) {
    if (options_.max_batch == 0) options_.max_batch = 1;
    sync_thread_ = std::thread([this] { run_syncs(); });
    thread_ = std::thread([this] { run(); });
}

GroupCommitter::~GroupCommitter() { stop(); }

void GroupCommitter::submit(Write write, Done done) { enqueue(Item{std::move(write), std::move(done), nullptr}); }

void GroupCommitter::enqueue(Item item) {
    std::string why;
    bool stopped;
    {
        std::lock_guard lock(mutex_);
        stopped = stopping_;
        if (stopped) {
            why = "storage is shutting down";
        } else if (!sync_error_.empty()) {
            why = "storage failed: " + sync_error_ + "; restart the server";
        } else if (queue_.size() >= options_.max_pending) {
            why = "storage busy: too many writes queued";
        } else {
            queue_.push_back(std::move(item));
            // While a commit runs nobody waits: skip the futex call.
            if (idle_) wake_.notify_one();
            return;
        }
    }
    // Refused without touching the database; the caller answers 503.
    if (!stopped) log_cause(why, "storage failure: " + why);
    item.done(wz::failure(why));
}

void GroupCommitter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(mutex_);
        commits_done_ = true;
    }
    synced_wake_.notify_all();
    if (sync_thread_.joinable()) sync_thread_.join();
}

GroupCommitter::Stats GroupCommitter::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void GroupCommitter::run() {
    while (true) {
        Committed next;
        {
            std::unique_lock lock(mutex_);
            idle_ = true;
            wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            idle_ = false;
            if (queue_.empty()) return;  // stopping, and everything is committed
            // Everything that arrived while the previous commit ran.
            if (queue_.size() <= options_.max_batch) {
                next.batch.swap(queue_);
            } else {
                for (std::size_t i = 0; i < options_.max_batch; ++i) {
                    next.batch.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
        }
        commit_batch(next);
        {
            std::lock_guard lock(mutex_);
            to_sync_.push_back(std::move(next));
        }
        synced_wake_.notify_one();
    }
}

void GroupCommitter::commit_batch(Committed& c) {
    std::deque<Item>& batch = c.batch;
    c.results.assign(batch.size(), wz::success());
    {
        std::lock_guard lock(mutex_);
        if (!sync_error_.empty()) {
            // An earlier sync failed: what this batch writes could not be made durable.
            c.committed = wz::failure(sync_error_);
            return;
        }
    }
    c.committed = database_.transaction_unsynced([&](Database& tx) -> wz::Status {
        // An engine may run this again after a conflict: each run starts afresh.
        c.results.assign(batch.size(), wz::success());
        std::vector<Kind> written_kinds;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (auto& batched = batch[i].batched) {
                Kind kind = batched->kind();
                if (std::find(written_kinds.begin(), written_kinds.end(), kind) != written_kinds.end()) continue;
                written_kinds.push_back(kind);
                batched->write_kind(tx, batch, i, c.results);
            } else {
                // A savepoint per write: its failure undoes only its own changes.
                c.results[i] = tx.transaction(batch[i].write);
            }
        }
        return wz::success();
    });
}

// Acknowledges committed batches once they are on disk: one sync covers every
// batch committed before it began, so batches that queued up while the last
// sync ran share the next one.
void GroupCommitter::run_syncs() {
    while (true) {
        std::deque<Committed> ready;
        {
            std::unique_lock lock(mutex_);
            synced_wake_.wait(lock, [&] { return !to_sync_.empty() || commits_done_; });
            if (to_sync_.empty()) return;
            ready.swap(to_sync_);
        }
        wz::Status synced = wz::success();
        {
            std::lock_guard lock(mutex_);
            if (!sync_error_.empty()) synced = wz::failure(sync_error_);
        }
        bool any_committed = std::any_of(ready.begin(), ready.end(), [](const Committed& c) { return c.committed.ok(); });
        if (synced.ok() && any_committed) {
            synced = database_.sync_commits();
            if (!synced.ok()) {
                // A later sync succeeding proves nothing: recovery drops every
                // frame after a lost one. So nothing committed from here on
                // may be acknowledged.
                std::lock_guard lock(mutex_);
                sync_error_ = "cannot sync to disk (" + synced.error().message + ")";
                synced = wz::failure(sync_error_);
            }
        }
        for (Committed& c : ready) acknowledge(c, synced);
    }
}

void GroupCommitter::acknowledge(Committed& c, const wz::Status& synced) {
    wz::Status outcome = c.committed.ok() ? synced : c.committed;
    if (!outcome.ok()) {
        // The statement that failed has logged its cause.
        for (auto& r : c.results) r = wz::failure("storage commit failed: " + outcome.error().message);
    }
    std::uint64_t failed = 0;
    for (const auto& r : c.results) failed += r.ok() ? 0 : 1;
    {
        std::lock_guard lock(mutex_);
        ++stats_.batches;
        stats_.writes += c.batch.size();
        stats_.failed_writes += failed;
        if (!outcome.ok()) ++stats_.failed_commits;
    }
    for (std::size_t i = 0; i < c.batch.size(); ++i) {
        try {
            c.batch[i].done(std::move(c.results[i]));
        } catch (const std::exception& e) {
            log_line(std::string("group commit callback threw: ") + e.what());
        }
    }
}

}  // namespace wz::server
