// Frame CPU time of the headless engine drawing a tree of 1,000 nodes, 400 of
// them texts: a 10 x 20 grid of cells (group, rounded box, two labels, a bar).
// Each frame a per-frame listener moves the cells a little and one label
// changes its text, so layout, text textures and drawing all take part.
// Reports the 50th and 99th percentile of single-frame times; the turned
// variants show the cost of rotation with and without the texture caches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace {

using namespace wz::engine;

struct Tree {
    std::unique_ptr<wz::platform::ManualClock> clock;
    std::unique_ptr<Engine> engine;
    std::vector<Group*> cells;
    Text* ticker = nullptr;
};

enum class Pose { upright, turned, turned_and_scaled };

Tree build(Pose pose) {
    Tree t;
    t.clock = std::make_unique<wz::platform::ManualClock>(1'700'000'000);
    EngineOptions o;
    o.device = wz::platform::device_profile("phone-small").value();
    o.clock = t.clock.get();
    t.engine = Engine::create(std::move(o)).value();
    auto& root = t.engine->scene_layer().add<Group>();
    const char* letters[] = {"Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż", "K"};
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 10; ++col) {
            auto& cell = root.add<Group>();
            cell.set_position(16 + col * 32, 14 + row * 28);
            auto& box = cell.add<RoundedRect>(30, 26, 5);
            box.set_fill(Fill::gradient({0.9f, 0.8f, 0.3f, 1}, {0.8f, 0.5f, 0.1f, 1}));
            auto& letter = cell.add<Text>(letters[(row + col) % 10], WZ_BENCH_FONT, 16);
            letter.set_color({0.1f, 0.1f, 0.1f, 1});
            letter.set_position(0, -2);
            auto& points = cell.add<Text>(std::to_string(row * 10 + col), WZ_BENCH_FONT, 7);
            points.set_position(9, 8);
            auto& bar = cell.add<Rect>(24, 2);
            bar.set_fill(Color{1, 1, 1, 0.6f});
            bar.set_position(0, 11);
            if (pose != Pose::upright) cell.set_rotation((row * 10 + col) % 7 * 5.0);
            if (pose == Pose::turned_and_scaled) cell.set_scale(0.95);
            t.cells.push_back(&cell);
        }
    }
    t.ticker = static_cast<Text*>(&t.cells[0]->child(2));
    return t;
}

void frames(benchmark::State& state, Pose pose) {
    Tree t = build(pose);
    std::vector<Group*> cells = t.cells;
    Text* ticker = t.ticker;
    t.engine->on_frame([cells, ticker](const FrameTime& f) {
        double dx = std::sin(f.frame * 0.05) * 0.5;
        for (Group* c : cells) c->set_x(c->x() + dx);
        ticker->set_text(std::to_string(f.frame % 600));
    }, Lifetime::app());
    for (int i = 0; i < 30; ++i) t.engine->step(Engine::kFrameMs);  // warm the caches
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        t.engine->step(Engine::kFrameMs);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return ms.empty() ? 0 : ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * ms.size()))]; };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["nodes"] = 1000;
}

void BM_Frame1000Nodes(benchmark::State& state) { frames(state, Pose::upright); }
// Cells turned by 0..30 degrees and left so: drawn from cached turned textures.
void BM_Frame1000NodesTurned(benchmark::State& state) { frames(state, Pose::turned); }
// Turned and shrunk: every shape and text goes through the triangle rasteriser.
void BM_Frame1000NodesTurnedScaled(benchmark::State& state) { frames(state, Pose::turned_and_scaled); }

BENCHMARK(BM_Frame1000Nodes)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_Frame1000NodesTurned)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_Frame1000NodesTurnedScaled)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
