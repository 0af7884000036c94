// Client-side cost of one hedged request (send, answer, conversion, the
// retired 3000 ms timer) on the fake transport, and the round trip of
// verifyToken + board against a local legacy server (median and p99 of
// 1,000 runs, the token made stale before each so verifyToken signs in).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "client/app/api/legacyAccount.h"
#include "client/app/api/legacyClassic.h"
#include "client/app/helpers/settings.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/curl_http_client.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/server/legacy/legacy_fixture.h"

namespace {

using namespace wz;

// Members are built in the order they are declared, so clock, prefs and creds must stay above
// store, which is built from them. The engine comes last and is therefore destroyed first, while
// the clock it points to still exists.
struct Home {
    platform::ManualClock clock{1'760'000'000};
    platform::MemoryPreferences prefs;
    platform::MemoryCredentialStore creds;
    app::Settings store{app::SettingsBackends{prefs, creds, clock}};
    std::unique_ptr<engine::Engine> engine;
    Home() {
        engine::EngineOptions o;
        o.device = platform::device_profile("phone-small").value();
        // The engine keeps time by this home's own clock, so a Home must stay where it was built
        // for as long as its engine runs.
        o.clock = &clock;
        engine = std::move(engine::Engine::create(std::move(o)).value());
    }
};

void BM_HedgedRequestClientCost(benchmark::State& state) {
    Home home;
    platform::FakeHttpClient http;
    app::LegacyClassic classic(http, *home.engine, home.store.session, "https://legacy.test");
    home.store.session.setValue("token", std::string("tok"));
    // The query repeats the token set on the session above; change one and the other must follow,
    // or the canned answer no longer matches the request.
    http.respond_json("GET", "https://legacy.test/api/status?access_token=tok", 200, R"({"Players":12,"Time":61000})");
    long events = 0;
    // Adds 1 for a 200 and 0 for any other code, so the total can be held against the iteration
    // count at the end.
    classic.setEventListener([&](const app::ApiEvent& e) { events += e.code == 200; });
    for (auto _ : state) {
        classic.getStatus();
        http.poll();
        // One millisecond past the 3000 ms timer, so it is due when fire_due runs and timers do
        // not pile up from one iteration to the next.
        home.clock.advance_ms(3001);
        home.engine->timers().fire_due(home.clock.monotonic_ms());
    }
    // Exactly one good answer per iteration is expected: a missing one and a doubled one both fail
    // the comparison.
    if (events != static_cast<long>(state.iterations())) state.SkipWithError("an answer was lost");
}
BENCHMARK(BM_HedgedRequestClientCost);

void BM_VerifyTokenAndBoardRoundTrip(benchmark::State& state) {
    // Console lines are dropped, so printing them does not count towards the measured times.
    engine::set_console_sink([](std::string_view) {});
    auto dir = wz::test::TestDataDir::create();
    if (!dir.ok()) return state.SkipWithError(dir.error().message.c_str());
    auto server = legacy::testing::LegacyServer::start("600,5,5", nlohmann::json::object(), &dir.value());
    if (!server) return state.SkipWithError("legacy server did not start");
    Home home;
    // The CA file comes from the same directory the server was started with, so dir has to outlive
    // both.
    platform::CurlHttpClient http(platform::CurlOptions{dir.value().ca_file().string()});
    home.engine->add_network_poll([&http] { http.poll(); }, engine::Lifetime::app());
    const std::string base = server->process().base_url();
    auto account = app::LegacyAccount::create(
        app::LegacyAccountOptions{http, home.store, base, legacy::testing::kClientId, {}, {}, {}, {}});
    app::LegacyClassic classic(http, *home.engine, home.store.session, base);
    int phase = 0;  // 1: waiting for auth, 2: waiting for board, 0: done
    bool failed = false;
    // The board is requested from inside the sign-in's event, so no polling pause falls between
    // the two halves of the round trip.
    account->setEventListener([&](const app::ApiEvent& e) {
        if (e.code != 200) failed = true;
        phase = 2;
        classic.getBoard();
    });
    classic.setEventListener([&](const app::ApiEvent& e) {
        if (e.code != 200) failed = true;
        phase = 0;
    });
    std::vector<double> ms;
    for (auto _ : state) {
        // Stale by half an hour: verifyToken signs the device account in again.
        home.store.session.setValue("token_expires", static_cast<double>(home.clock.wall_seconds()));
        // Taken after the expiry is rewritten, which keeps that write out of the sample.
        const auto start = std::chrono::steady_clock::now();
        // Set before the call, so that an event arriving during verifyToken is not overwritten.
        phase = 1;
        account->verifyToken();
        while (phase != 0 && !failed) {
            http.poll();
            // The pause is part of the sample: an answer is noticed only at the next poll, at
            // least 50 microseconds after the last one.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (failed) return state.SkipWithError("a request failed");
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    // With 1,000 sorted samples the index is min(999, 990) = 990, which leaves nine slower runs
    // above it.
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
// The fixed count also keeps ms from being empty, which the index arithmetic for the counters
// relies on.
BENCHMARK(BM_VerifyTokenAndBoardRoundTrip)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
