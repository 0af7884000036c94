// FilePreferences::set latency: serialise, write a temp file, fsync, rename,
// fsync the directory. Runs in WZ_BENCH_DIR when set, otherwise beside the
// build (a real disk, unlike a tmpfs /tmp where fsync costs nothing).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "client/platform/file_preferences.h"

namespace {
namespace fs = std::filesystem;

fs::path bench_dir() {
    if (const char* d = std::getenv("WZ_BENCH_DIR"); d && *d) return fs::path(d) / "platform-prefs-bench";
    return fs::path(WZ_BENCH_DEFAULT_DIR) / "platform-prefs-bench";
}

// Arg: number of keys already in the store (the whole file is rewritten each time).
void BM_FilePreferencesSet(benchmark::State& state) {
    fs::path dir = bench_dir();
    fs::remove_all(dir);
    auto opened = wz::platform::FilePreferences::open(dir);
    if (!opened.ok()) {
        state.SkipWithError(opened.error().message.c_str());
        return;
    }
    auto& prefs = *opened.value();
    std::vector<std::pair<std::string, wz::platform::PrefValue>> initial;
    for (int i = 0; i < state.range(0); ++i)
        initial.emplace_back("key_" + std::to_string(i), std::string("value with a little text ") + std::to_string(i));
    if (!prefs.set_many(initial).ok()) {
        state.SkipWithError("initial write failed");
        return;
    }
    std::vector<double> micros;
    double n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto s = prefs.set("global_counter", n);
        auto t1 = std::chrono::steady_clock::now();
        if (!s.ok()) {
            state.SkipWithError(s.error().message.c_str());
            break;
        }
        n += 1;
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = micros.back();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FilePreferencesSet)->Arg(10)->Arg(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
