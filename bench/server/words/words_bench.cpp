// Solver rate, dictionary memory, dealing time and the word-count percentiles
// that the servers' default minimums come from.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "server/core/words/dawg.h"
#include "server/core/words/dealer.h"
#include "server/core/words/digests.h"
#include "server/core/words/solver.h"
#include "server/core/words/thesaurus.h"

namespace {

using namespace wz::server;

// An environment variable, read at run time, wins over the compile-time macro of the same name.
// The fallback is for an unset variable only: one set to an empty string is used as it is and
// gives "/classic.dawg".
std::string dict_path(const std::string& name) {
    const char* dir = std::getenv("WZ_DICT_DIR");
    return std::string(dir ? dir : WZ_DICT_DIR) + "/" + name + ".dawg";
}

// Loads each dictionary once and keeps it until the process ends. The returned pointer stays good
// when another name is added, because std::map does not move its nodes. A failed load returns null
// and is not remembered, so the next call tries the file again.
const Dawg* dictionary(const std::string& name) {
    static std::map<std::string, Dawg> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) return &it->second;
    auto d = Dawg::load(dict_path(name));
    if (!d.ok()) return nullptr;
    return &loaded.emplace(name, std::move(d.value())).first->second;
}

// The benchmarks' Arg value is an index into this array. Keep "royale" at 1, because BM_DealAtP90
// picks the digest kind by that number.
const char* kNames[] = {"classic", "royale"};

// The random boards dealing starts from, before any minimum.
std::vector<BoardLetters> random_boards(int n) {
    std::vector<BoardLetters> boards;
    boards.reserve(n);
    // Only i differs from board to board.
    for (int i = 0; i < n; ++i) boards.push_back(candidate_board("bench", "", i, 0));
    return boards;
}

// The ascending order is what lets callers read a percentile straight from an index.
std::vector<std::size_t> sorted_counts(const Dawg& d, int n) {
    Solver solver(d);
    std::vector<std::size_t> counts;
    for (const auto& b : random_boards(n)) counts.push_back(solver.count(b));
    std::sort(counts.begin(), counts.end());
    return counts;
}

void BM_SolveCount(benchmark::State& state) {
    const Dawg* d = dictionary(kNames[state.range(0)]);
    if (!d) return state.SkipWithError(("no dictionary at " + dict_path(kNames[state.range(0)])).c_str());
    state.SetLabel(kNames[state.range(0)]);
    // Built before the timed loop, so that making the boards does not count towards the solver's
    // rate.
    const auto boards = random_boards(4096);
    Solver solver(*d);
    std::size_t i = 0, words = 0;
    for (auto _ : state) {
        // The mask wraps the index and works only because 4096 is a power of two: i = 4095 takes
        // the last board and i = 4096 takes board 0 again. Change the board count and the mask
        // together.
        words += solver.count(boards[i++ & 4095]);
    }
    // Gives the sum a visible use, so the compiler cannot drop the counting as dead code.
    benchmark::DoNotOptimize(words);
    state.SetItemsProcessed(state.iterations());  // boards
    state.counters["words_per_board"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolveCount)->Arg(0)->Arg(1);

// solve() as the servers call it once per round: strings and ordering.
void BM_SolveWords(benchmark::State& state) {
    const Dawg* d = dictionary(kNames[state.range(0)]);
    if (!d) return state.SkipWithError("no dictionary");
    state.SetLabel(kNames[state.range(0)]);
    const auto boards = random_boards(1024);
    std::size_t i = 0;
    // The conversion by to_board is inside the timed part. The mask 1023 goes with the 1024 boards
    // above.
    for (auto _ : state) benchmark::DoNotOptimize(solve(*d, to_board(boards[i++ & 1023])));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolveWords)->Arg(0)->Arg(1);

// Calls Dawg::load directly, not through the cache in dictionary(), so every iteration pays for a
// full load and for freeing the result. The counters report the last iteration's values.
void BM_DictionaryMemory(benchmark::State& state) {
    const std::string name = kNames[state.range(0)];
    state.SetLabel(name);
    std::size_t bytes = 0, words = 0;
    for (auto _ : state) {
        auto d = Dawg::load(dict_path(name));
        // A range-based benchmark loop must be left explicitly after SkipWithError, hence the
        // return.
        if (!d.ok()) return state.SkipWithError(d.error().message.c_str());
        bytes = d->memory_bytes();
        words = d->word_count();
    }
    state.counters["memory_bytes"] = static_cast<double>(bytes);
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_DictionaryMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WordCountPercentiles(benchmark::State& state) {
    const Dawg* d = dictionary(kNames[state.range(0)]);
    if (!d) return state.SkipWithError("no dictionary");
    state.SetLabel(kNames[state.range(0)]);
    std::vector<std::size_t> counts;
    for (auto _ : state) counts = sorted_counts(*d, 20000);
    // With 20000 sorted counts, p = 90 reads index 18000 and p = 99 reads index 19800. p must stay
    // below 100, since 100 would give index 20000, one past the end.
    const auto pct = [&](int p) { return static_cast<double>(counts[counts.size() * p / 100]); };
    state.counters["p10"] = pct(10);
    state.counters["p50"] = pct(50);
    state.counters["p90"] = pct(90);
    state.counters["p99"] = pct(99);
}
BENCHMARK(BM_WordCountPercentiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A whole deal at the 90th-percentile minimum, digests included.
void BM_DealAtP90(benchmark::State& state) {
    const bool royale = state.range(0) == 1;
    const Dawg* d = dictionary(kNames[state.range(0)]);
    if (!d) return state.SkipWithError("no dictionary");
    state.SetLabel(kNames[state.range(0)]);
    const auto counts = sorted_counts(*d, 20000);
    // The minimum is the count at index 18000 of 20000, so at least 2000 of the sampled boards, a
    // tenth, reach it. The sampling above happens before the loop and is not timed.
    const DealerOptions options{.min_words = counts[counts.size() * 90 / 100], .max_attempts = 200};
    std::int64_t round = 0;
    long attempts = 0;
    for (auto _ : state) {
        // A new round number each time, so iterations do not repeat one deal.
        const DealtBoard dealt = deal_round(*d, "deployment-secret", "", round++, options);
        attempts += dealt.attempts;
        if (royale) {
            benchmark::DoNotOptimize(royale_digests(dealt.words, "7f3c9a1e5b2d4"));
        } else {
            benchmark::DoNotOptimize(classic_digests(dealt.words));
        }
    }
    state.counters["min_words"] = static_cast<double>(options.min_words);
    state.counters["attempts_per_deal"] = static_cast<double>(attempts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DealAtP90)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One dictionary look-up as the royale server answers it, over the words of
// dealt boards; also how many of them get any text and how many a real sense.
void BM_Meanings(benchmark::State& state) {
    const Dawg* d = dictionary("royale");
    if (!d) return state.SkipWithError("no dictionary");
    auto thesaurus = Thesaurus::open(WZ_HUNSPELL_PREFIX ".aff", WZ_HUNSPELL_PREFIX ".dic", WZ_MYTHES_PREFIX ".idx",
                                     WZ_MYTHES_PREFIX ".dat");
    if (!thesaurus.ok()) return state.SkipWithError(thesaurus.error().message.c_str());
    std::vector<std::string> words;
    for (int round = 0; round < 20; ++round) {
        // The loop's reference keeps the whole returned deal alive while its words are moved out.
        for (auto& w : deal_round(*d, "bench", "", round, {.min_words = 193}).words) words.push_back(std::move(w));
    }
    std::size_t i = 0, any = 0, sense = 0, looked_up = 0;
    for (auto _ : state) {
        // The number of words is not fixed, so this wraps with a remainder and not a mask. The
        // list must not be empty.
        const auto meanings = thesaurus->meanings(words[i++ % words.size()]);
        ++looked_up;
        any += !meanings.empty();
        // Counts the word if at least one meaning does not begin with "forma wyrazu"; rfind with
        // position 0 tests just the start. A word whose only meaning has that prefix adds to any
        // but not to sense, and an empty list adds to neither.
        sense += std::any_of(meanings.begin(), meanings.end(),
                             [](const std::string& m) { return m.rfind("forma wyrazu", 0) != 0; });
    }
    state.counters["with_text"] = static_cast<double>(any) / static_cast<double>(looked_up);
    state.counters["with_sense"] = static_cast<double>(sense) / static_cast<double>(looked_up);
}
BENCHMARK(BM_Meanings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
