// Durable answers per second through GroupCommitter on SQLite (WAL,
// synchronous=FULL) with N concurrent posters, each with one answer in flight
// and the next sent when the previous is acknowledged. Prints the rate and
// acknowledgement latency percentiles.
//   --mode async  (default) the next answer is submitted from the
//                 acknowledgement, as a server handler answers and the next
//                 request arrives: no thread per poster.
//   --mode threads  one OS thread per poster blocking on its answer; adds
//                 the cost of waking N threads to every batch.
//   --answers plain  (default) one INSERT per write into a bare table.
//   --answers window|late  the legacy server's answer posts on its schema,
//                 written in batches; 20,000 players (--players) rotate, so
//                 every post is a new row. late: each post is checked first,
//                 and as a late first post counts only in a round nobody has
//                 posted in, nearly all are refused: it times the checks.
//   --postgres URL  the same on PostgreSQL (a database of its own: the
//                 bench's tables are created there) instead of SQLite.
//   group_commit_bench [--posters 256] [--seconds 10] [--dir DIR] [--sync full|normal] [--mode async|threads]
//                      [--answers plain|window|late] [--players 20000] [--postgres URL]
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/core/storage/group_committer.h"
#include "server/core/storage/postgres_database.h"
#include "server/core/storage/sqlite_database.h"
#include "server/core/words/posting_window.h"
#include "server/legacy/store.h"

using namespace wz::server;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    int posters = 256;
    double seconds = 10;
    std::string dir_arg, sync = "full", mode = "async", answers = "plain", postgres_url;
    int players = 20000;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--posters") posters = std::atoi(argv[i + 1]);
        else if (a == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (a == "--dir") dir_arg = argv[i + 1];
        else if (a == "--sync") sync = argv[i + 1];
        else if (a == "--mode") mode = argv[i + 1];
        else if (a == "--answers") answers = argv[i + 1];
        else if (a == "--players") players = std::atoi(argv[i + 1]);
        else if (a == "--postgres") postgres_url = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::filesystem::path dir;
    if (dir_arg.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "wz-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 1;
        dir = pattern;
    } else {
        dir = dir_arg;
        std::filesystem::create_directories(dir);
    }
    std::unique_ptr<Database> opened;
    std::string failure;
    if (postgres_url.empty()) {
        auto sqlite = SqliteDatabase::open(dir / "bench.db", SqliteOptions{5000, 4, sync == "full"});
        if (sqlite.ok()) opened = std::move(sqlite).value();
        else failure = sqlite.error().message;
    } else {
        auto postgres = PostgresDatabase::open({postgres_url, 4});
        if (postgres.ok()) opened = std::move(postgres).value();
        else failure = postgres.error().message;
    }
    if (!opened) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    Database& db = *opened;
    if (answers != "plain") {
        if (auto schema = wz::legacy::LegacyStore::create_schema(db); !schema.ok()) {
            std::fprintf(stderr, "%s\n", schema.error().message.c_str());
            return 1;
        }
    } else if (!db.execute_script("CREATE TABLE IF NOT EXISTS answers (round INTEGER NOT NULL, room TEXT NOT NULL,"
                           " player INTEGER NOT NULL, words TEXT NOT NULL, PRIMARY KEY (round, room, player))")
             .ok())
        return 1;

    GroupCommitter committer(db);
    std::atomic<bool> stop{false};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(posters));
    std::atomic<std::uint64_t> failures{0};
    auto started = Clock::now();
    auto phase = answers == "late" ? wz::server::PostingPhase::late : wz::server::PostingPhase::window;
    auto submit = [&](std::int64_t step, int p, GroupCommitter::Done done) {
        if (answers == "plain") {
            committer.submit(
                [step, p](Database& tx) {
                    return tx.execute("INSERT INTO answers (round, room, player, words) VALUES (?, ?, ?, ?)"
                                      " ON CONFLICT DO NOTHING",
                                      {step, std::string("public"), std::int64_t{p}, std::string("KOT,PIES,ŻÓŁW,DOM,LAS")});
                },
                std::move(done));
            return;
        }
        std::int64_t n = p + (step - 1) * posters;
        wz::legacy::StoredAnswer a{.round = 1 + n / players, .room = "", .player_id = 1 + n % players, .points = 40,
                                   .words = 6, .longest = "ŻÓŁW", .longest_length = 4, .posted_us = n,
                                   .week = "2026-W01", .word_list = "KOT,PIES,ŻÓŁW,DOM,LAS"};
        committer.submit(&wz::legacy::LegacyStore::write_answer_posts,
                         wz::legacy::AnswerPost{std::move(a), phase, std::make_shared<bool>(false)}, std::move(done));
    };
    std::vector<std::thread> threads;
    std::atomic<int> in_flight{0};
    if (mode == "async") {
        struct Poster {
            int id;
            std::int64_t round = 0;
            Clock::time_point t0;
        };
        std::vector<Poster> state(static_cast<std::size_t>(posters));
        // Acknowledgements run on the committer's sync thread only, so each
        // poster's state and latency list have one writer.
        std::function<void(int)> post = [&](int p) {
            Poster& me = state[static_cast<std::size_t>(p)];
            me.t0 = Clock::now();
            ++me.round;
            submit(me.round, p, [&, p](wz::Status s) {
                Poster& self = state[static_cast<std::size_t>(p)];
                if (!s.ok()) ++failures;
                latencies[static_cast<std::size_t>(p)].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - self.t0).count());
                if (stop.load(std::memory_order_relaxed)) {
                    --in_flight;
                    return;
                }
                post(p);
            });
        };
        for (int p = 0; p < posters; ++p) {
            state[static_cast<std::size_t>(p)].id = p;
            ++in_flight;
            post(p);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        while (in_flight > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
        for (int p = 0; p < posters; ++p) {
            threads.emplace_back([&, p] {
                std::mutex m;
                std::condition_variable cv;
                std::int64_t round = 0;
                auto& mine = latencies[static_cast<std::size_t>(p)];
                while (!stop.load(std::memory_order_relaxed)) {
                    bool done = false;
                    auto t0 = Clock::now();
                    submit(++round, p, [&](wz::Status s) {
                        if (!s.ok()) ++failures;
                        std::lock_guard lock(m);
                        done = true;
                        cv.notify_one();
                    });
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return done; });
                    mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        for (auto& t : threads) t.join();
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    committer.stop();

    std::vector<double> all;
    for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    auto pct = [&](double q) { return all.empty() ? 0 : all[static_cast<std::size_t>(q * (all.size() - 1))]; };
    auto stats = committer.stats();
    auto rows = db.query("SELECT COUNT(*) AS n FROM answers");
    std::printf("posters=%d mode=%s engine=%s sync=%s answers=%s seconds=%.1f\n", posters, mode.c_str(),
                postgres_url.empty() ? "sqlite" : "postgres", sync.c_str(), answers.c_str(), elapsed);
    std::printf("acknowledged=%zu failures=%llu rows_on_disk=%lld batches=%llu mean_batch=%.1f\n", all.size(),
                static_cast<unsigned long long>(failures.load()),
                static_cast<long long>(rows.ok() ? rows->front().get_int("n") : -1),
                static_cast<unsigned long long>(stats.batches),
                stats.batches ? static_cast<double>(stats.writes) / static_cast<double>(stats.batches) : 0.0);
    std::printf("durable_answers_per_s=%.0f ack_p50_ms=%.3f ack_p99_ms=%.3f ack_max_ms=%.3f\n",
                static_cast<double>(all.size()) / elapsed, pct(0.50) / 1000, pct(0.99) / 1000, pct(1.0) / 1000);
    if (dir_arg.empty()) std::filesystem::remove_all(dir);
    return failures ? 1 : 0;
}
