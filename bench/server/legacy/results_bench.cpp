// Time to compute a round's results for N players: the query over the stored
// answers, the ordering and the JSON, plus one player's answer body.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "server/core/storage/sqlite_database.h"
#include "server/legacy/round_tables.h"
#include "server/legacy/store.h"

namespace {

using namespace wz::legacy;

// Fills a new SQLite database in the temp directory with one answer per player for a single round,
// then times reading that round back, building the table and rendering the body for one player.
// The generator has a fixed seed, so runs with the same player count work on the same rows.
// Filling is done in the constructor, outside the timed loop, and the directory is deleted with
// the fixture.
struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<wz::server::SqliteDatabase> db;

    explicit Fixture(int players) {
        // Process id and player count keep parallel runs and the three sizes apart.
        dir = std::filesystem::temp_directory_path() / ("legacy-bench-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(players));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = wz::server::SqliteDatabase::open(dir / "legacy.db").value();
        if (!LegacyStore::create_schema(*db).ok()) std::abort();
        std::mt19937 rng(7);
        // One transaction for all rows, so 10,000 players don't cost a commit each. An error
        // returned from inside shows up in status and aborts the run.
        auto status = db->transaction([&](wz::server::Database& d) -> wz::Status {
            LegacyStore store(d);
            for (int i = 1; i <= players; ++i) {
                Player p;
                p.id = i;
                p.login_key = "phone-" + std::to_string(i);
                p.display_name = "Gracz " + std::to_string(i);
                p.added_ms = 1;
                if (!store.create_player(p).ok()) return wz::failure("player");
                StoredAnswer a;
                a.round = 42;
                a.player_id = i;
                // Points run from 0 to 199, so with many players ties are common and the ordering
                // has work to do; 199 points give 66 words.
                a.points = static_cast<int>(rng() % 200);
                a.words = a.points / 3;
                a.longest = "ŻÓŁWIKOWATY";
                a.longest_length = static_cast<int>(3 + rng() % 9);
                a.posted_us = static_cast<std::int64_t>(rng());
                a.week = "2026-W52";
                a.word_list = "KOT,PIES";
                auto ok = LegacyStore::insert_answer(d, a);
                if (!ok.ok()) return ok.error();
            }
            return wz::success();
        });
        if (!status.ok()) std::abort();
    }
    ~Fixture() {
        // The database is closed before its files are deleted.
        db.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_RoundResults(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    Fixture f(players);
    LegacyStore store(*f.db);
    AvatarUrl url = [](const std::string& a) {
        return "https://127.0.0.1:8441/avatars/" + (a.empty() ? std::string("default.png") : a);
    };
    for (auto _ : state) {
        auto rows = store.round_results(42, "");
        ResultsTable table = build_results_table(std::move(rows).value(), url);
        std::string body = results_body(table, 15000, players / 2);
        // Keeps the compiler from dropping the work because the body is never read.
        benchmark::DoNotOptimize(body);
    }
    state.SetLabel(std::to_string(players) + " players");
}
BENCHMARK(BM_RoundResults)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
