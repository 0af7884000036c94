// What a skin change costs: reading and decoding the file, and every
// element of the tree answering every operation once (what rebuilding all
// screens would ask at most).
#include <benchmark/benchmark.h>

#include "client/app/helpers/skin.h"

namespace {

const char* const kSkins[] = {"default2", "royale", "dark", "pastel", "classic", "default", "halloween25",
                              "halloween25a"};

void resolve_all(const wz::app::Skin& skin) {
    for (const wz::app::SkinElementBase* e : skin.elements()) {
        auto v = e->values();
        benchmark::DoNotOptimize(v);
    }
}

void BM_SkinLoad(benchmark::State& state) {
    wz::app::Skin skin{WZ_RESOURCES_DIR};
    const char* name = kSkins[state.range(0)];
    for (auto _ : state) skin.load(name);
    state.SetLabel(name);
}
BENCHMARK(BM_SkinLoad)->DenseRange(0, 7);

void BM_SkinResolveEveryElement(benchmark::State& state) {
    wz::app::Skin skin{WZ_RESOURCES_DIR};
    skin.load(kSkins[state.range(0)]);
    for (auto _ : state) resolve_all(skin);
    state.SetLabel(kSkins[state.range(0)]);
    state.counters["elements"] = static_cast<double>(skin.elements().size());
}
BENCHMARK(BM_SkinResolveEveryElement)->DenseRange(0, 7);

// A skin change as the app does it: load, then build every screen's look.
void BM_SkinLoadAndResolve(benchmark::State& state) {
    wz::app::Skin skin{WZ_RESOURCES_DIR};
    std::size_t i = 0;
    for (auto _ : state) {
        skin.load(kSkins[i++ % 8]);
        resolve_all(skin);
    }
}
BENCHMARK(BM_SkinLoadAndResolve);

}  // namespace

BENCHMARK_MAIN();
