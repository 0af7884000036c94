#include "server/core/storage/group_committer.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "server/core/log.h"

namespace wz::server {

GroupCommitter::GroupCommitter(Database& database, GroupCommitterOptions options)
    : database_(database), options_(options) {
    if (options_.max_batch == 0) options_.max_batch = 1;
    thread_ = std::thread([this] { run(); });
}

GroupCommitter::~GroupCommitter() { stop(); }

void GroupCommitter::submit(Write write, Done done) { enqueue(Item{std::move(write), std::move(done), nullptr}); }

void GroupCommitter::enqueue(Item item) {
    bool stopped;
    {
        std::lock_guard lock(mutex_);
        stopped = stopping_;
        if (!stopped && queue_.size() < options_.max_pending) {
            queue_.push_back(std::move(item));
            // While a commit runs nobody waits: skip the futex call.
            if (idle_) wake_.notify_one();
            return;
        }
    }
    // Refused without touching the database; the caller answers 503.
    std::string why = stopped ? "storage is shutting down" : "storage busy: too many writes queued";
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
}

GroupCommitter::Stats GroupCommitter::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void GroupCommitter::run() {
    std::deque<Item> batch;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            idle_ = true;
            wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            idle_ = false;
            if (queue_.empty()) return;  // stopping, and everything is committed
            // Everything that arrived while the previous commit ran.
            if (queue_.size() <= options_.max_batch) {
                batch.swap(queue_);
            } else {
                for (std::size_t i = 0; i < options_.max_batch; ++i) {
                    batch.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
        }
        commit_batch(batch);
        batch.clear();
    }
}

void GroupCommitter::commit_batch(std::deque<Item>& batch) {
    std::vector<wz::Status> results(batch.size(), wz::success());
    std::uint64_t failed = 0;
    wz::Status committed = database_.transaction([&](Database& tx) -> wz::Status {
        std::vector<Kind> written_kinds;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (auto& batched = batch[i].batched) {
                Kind kind = batched->kind();
                if (std::find(written_kinds.begin(), written_kinds.end(), kind) != written_kinds.end()) continue;
                written_kinds.push_back(kind);
                batched->write_kind(tx, batch, i, results);
            } else {
                // A savepoint per write: its failure undoes only its own changes.
                results[i] = tx.transaction(batch[i].write);
            }
        }
        for (const auto& r : results) failed += r.ok() ? 0 : 1;
        return wz::success();
    });
    if (!committed.ok()) {
        // The statement that failed has logged its cause.
        for (auto& r : results) r = wz::failure("storage commit failed: " + committed.error().message);
    }
    {
        std::lock_guard lock(mutex_);
        ++stats_.batches;
        stats_.writes += batch.size();
        stats_.failed_writes += committed.ok() ? failed : batch.size();
        if (!committed.ok()) ++stats_.failed_commits;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            batch[i].done(std::move(results[i]));
        } catch (const std::exception& e) {
            log_line(std::string("group commit callback threw: ") + e.what());
        }
    }
}

}  // namespace wz::server
