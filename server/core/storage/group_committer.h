#pragma once
// Group commit: one committer thread per database takes every write that
// arrived while the previous commit ran and runs them in one transaction, one
// savepoint per write (a failing write rolls back to its savepoint; the
// others still commit), then commits once. A second thread makes the commits
// durable (one sync for every batch committed meanwhile) and only then calls
// each write's `done`, while the committer already runs the next batch.
// Answer a client from `done`, never before: that is what makes an
// acknowledged answer durable. After a failed sync nothing more is
// acknowledged: every later write fails until the server restarts.
//
// Writes of one kind that a statement can take many of at once (a multi-row
// INSERT) are submitted with their WriteAll instead: the batch hands all of
// them to one call of it.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

    // Writes every entry of its kind in a batch, in submission order, at the
    // place of the batch's first one, inside the batch's transaction; sets
    // results[i] for entries[i] (all start as success). An entry that fails
    // must leave no change behind: the committer gives these no savepoint
    // each, only one around the call (a throw fails them all).
    template <typename Entry>
    using WriteAll = void (*)(Database& tx, std::vector<Entry>& entries, std::vector<wz::Status>& results);

    explicit GroupCommitter(Database& database, GroupCommitterOptions options = {});
    ~GroupCommitter();  // stop()

    // Thread-safe. `done` runs on the sync thread, in commit order (or at once,
    // with a failure, when stopped or over max_pending); keep it short: post the answer.
    void submit(Write write, Done done);
    template <typename Entry>
    void submit(WriteAll<Entry> write_all, Entry entry, Done done) {
        enqueue(Item{nullptr, std::move(done), std::make_unique<Batched<Entry>>(write_all, std::move(entry))});
    }
    // Commits and syncs what is queued, refuses what comes after, joins both threads.
    void stop();

    struct Stats {
        std::uint64_t batches = 0, writes = 0, failed_writes = 0, failed_commits = 0;
    };
    Stats stats() const;

private:
    struct Item;
    using Kind = void (*)();  // a WriteAll, compared by address
    // An entry of some WriteAll, held until its batch runs.
    struct AnyBatched {
        virtual ~AnyBatched() = default;
        virtual Kind kind() const = 0;
        // Writes the entries of this kind in batch[first..], one call of its WriteAll.
        virtual void write_kind(Database& tx, std::deque<Item>& batch, std::size_t first,
                                std::vector<wz::Status>& results) = 0;
    };
    template <typename Entry>
    struct Batched;
    struct Item {
        Write write;
        Done done;
        std::unique_ptr<AnyBatched> batched;  // instead of write
    };
    // A batch through its commit, waiting for its sync.
    struct Committed {
        std::deque<Item> batch;
        std::vector<wz::Status> results;
        wz::Status committed = wz::success();
    };
    void enqueue(Item item);
    void run();
    void commit_batch(Committed& c);
    void run_syncs();
    void acknowledge(Committed& c, const wz::Status& synced);

    Database& database_;
    GroupCommitterOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    bool idle_ = false;  // the committer waits for work
    std::condition_variable synced_wake_;
    std::deque<Committed> to_sync_;
    bool commits_done_ = false;  // the committer thread has ended
    std::string sync_error_;     // set once a sync failed
    Stats stats_;
    std::thread sync_thread_;
    std::thread thread_;
};

template <typename Entry>
struct GroupCommitter::Batched final : AnyBatched {
    Batched(WriteAll<Entry> w, Entry e) : write_all(w), entry(std::move(e)) {}
    Kind kind() const override { return reinterpret_cast<Kind>(write_all); }
    void write_kind(Database& tx, std::deque<Item>& batch, std::size_t first,
                    std::vector<wz::Status>& results) override {
        std::vector<std::size_t> at;
        std::vector<Entry> entries;
        for (std::size_t i = first; i < batch.size(); ++i) {
            if (!batch[i].batched || batch[i].batched->kind() != kind()) continue;
            at.push_back(i);
            // Copied: the batch's transaction may run again.
            entries.push_back(static_cast<Batched&>(*batch[i].batched).entry);
        }
        std::vector<wz::Status> out(entries.size(), wz::success());
        auto written = tx.transaction([&](Database& db) -> wz::Status {
            write_all(db, entries, out);
            return wz::success();
        });
        for (std::size_t k = 0; k < at.size(); ++k) results[at[k]] = written.ok() ? std::move(out[k]) : written;
    }
    WriteAll<Entry> write_all;
    Entry entry;
};

}  // namespace wz::server
