// The letter board on a game-like screen (background, board, word label) on
// the notched phone, headless: what a frame costs while a finger traces a
// word back and forth over all 16 tiles, and how many frames pass between
// a touch entering a tile and that tile's selected overlay being drawn.
//
// The finger snakes through the rows (1-2-3-4-8-7-6-5-9-...-13), eight
// frames per tile, then goes back the same way, which takes the tiles off
// the word again; the owner shows the word in the label, as a round does.
// The royale variant has the letters' values on the tiles and the live
// banner above the board popping up and sliding away all the while.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/app/appServices.h"
#include "client/app/controls/background.h"
#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/tile.h"
#include "client/app/controls/classic/word.h"
#include "client/app/controls/royale/liveInfo.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"

namespace {

using namespace wz;
using engine::TouchPhase;

constexpr int kFramesPerTile = 8;
const std::vector<int> kSnake = {1, 2, 3, 4, 8, 7, 6, 5, 9, 10, 11, 12, 16, 15, 14, 13};

double cpu_us() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

engine::Point centre(int tile) {
    const int column = (tile - 1) % 4, row = (tile - 1) / 4;
    return {app::classic::Board::kX + app::classic::Tile::kSize / 2 + column * app::classic::Board::kPitch,
            app::classic::Board::kY + app::classic::Tile::kSize / 2 + row * app::classic::Board::kPitch};
}

// Finger positions, one a frame, from the first tile of the snake to the
// last and back.
std::vector<engine::Point> fingerPath() {
    std::vector<int> there = kSnake, back(kSnake.rbegin() + 1, kSnake.rend());
    there.insert(there.end(), back.begin(), back.end());
    std::vector<engine::Point> path;
    for (std::size_t i = 0; i + 1 < there.size(); ++i) {
        auto a = centre(there[i]), b = centre(there[i + 1]);
        for (int f = 0; f < kFramesPerTile; ++f) {
            const double t = static_cast<double>(f) / kFramesPerTile;
            path.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    path.push_back(centre(there.back()));
    return path;
}

struct GameScreen {
    platform::ManualClock clock{1'700'000'000};
    app::AppServices services;
    app::EngineSlot& engine = services.engine;
    app::classic::Board* board = nullptr;
    app::royale::LiveInfo* banner = nullptr;

    explicit GameScreen(bool royale = false) {
        app::SettingsHome home;
        home.preferences = std::make_unique<platform::MemoryPreferences>();
        home.credentials = std::make_unique<platform::MemoryCredentialStore>();
        home.clock = &clock;
        services.open_settings(std::move(home));
        app::skin().load(royale ? "royale" : "default");
        engine::EngineOptions o;
        o.device = platform::device_profile("phone-notch").value();
        o.headless = true;
        o.clock = &clock;
        engine = std::move(engine::Engine::create(std::move(o)).value());

        auto& root = engine->scene_layer().add<engine::Group>();
        root.add<app::Background>();
        auto& game = root.add<engine::Group>();
        auto& word = app::classic::Word::create(game);
        word.set_position(160, 230);
        board = &app::classic::Board::create(*engine, game, royale);
        if (royale) banner = &app::royale::LiveInfo::create(*engine, game, app::classic::Board::kY);
        board->setBoardEventListener([&word](const app::classic::TraceEvent& e) {
            word.setText(e.phase == "ended" ? "" : e.value);
        });
        board->setBoard({"K", "O", "T", "Y", "Ź", "Ż", "Ł", "Ą", "A", "B", "C", "D", "E", "F", "G", "H"});
        engine->step(1000);  // faded in; first textures made
    }
    void frame() { engine->step(engine::Engine::kFrameMs); }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void traceFrames(benchmark::State& state, GameScreen& screen) {
    const auto path = fingerPath();
    std::vector<double> frame_us;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto p = path[i];
        screen.engine->push_touch(i == 0 ? TouchPhase::began : TouchPhase::moved, p.x, p.y);
        if (screen.banner && !screen.banner->visible()) screen.banner->show("Jesteś na 3. miejscu!");
        const double start = cpu_us();
        screen.frame();
        frame_us.push_back(cpu_us() - start);
        if (++i == path.size()) {
            screen.engine->push_touch(TouchPhase::ended, p.x, p.y);
            screen.frame();
            i = 0;
        }
    }
    state.counters["p50_us"] = percentile(frame_us, 0.50);
    state.counters["p99_us"] = percentile(frame_us, 0.99);
}

void BM_TraceFrame(benchmark::State& state) {
    GameScreen screen;
    traceFrames(state, screen);
    state.SetLabel("phone-notch, default skin");
}
BENCHMARK(BM_TraceFrame)->Unit(benchmark::kMicrosecond);

void BM_RoyaleTraceFrame(benchmark::State& state) {
    GameScreen screen(true);
    traceFrames(state, screen);
    state.SetLabel("phone-notch, royale skin, values and live banner");
}
BENCHMARK(BM_RoyaleTraceFrame)->Unit(benchmark::kMicrosecond);

// The same screen with no finger on it: what the trace adds.
void BM_StillBoardFrame(benchmark::State& state) {
    GameScreen screen;
    for (auto _ : state) screen.frame();
    state.SetLabel("phone-notch, default skin");
}
BENCHMARK(BM_StillBoardFrame)->Unit(benchmark::kMicrosecond);

// The board shrunk into the lower right quarter, still, as it stays while
// the answers and results of a round are shown.
void BM_ShrunkBoardFrame(benchmark::State& state) {
    GameScreen screen;
    screen.board->resize();
    screen.engine->step(app::classic::Board::kShrinkMs + 100);
    for (auto _ : state) screen.frame();
    state.SetLabel("phone-notch, default skin");
}
BENCHMARK(BM_ShrunkBoardFrame)->Unit(benchmark::kMicrosecond);

// For each tile the finger enters: frames from the one that handles the
// touch (0) until the tile's selected overlay is drawn (the drawn alpha is
// the one left after the frame's tween step).
void BM_TouchToFeedbackFrames(benchmark::State& state) {
    GameScreen screen;
    std::vector<double> delays;
    for (auto _ : state) {
        screen.engine->push_touch(TouchPhase::began, centre(kSnake[0]).x, centre(kSnake[0]).y);
        for (std::size_t k = 0; k < kSnake.size(); ++k) {
            const auto p = centre(kSnake[k]);
            if (k > 0) screen.engine->push_touch(TouchPhase::moved, p.x, p.y);
            const auto& overlay = screen.board->tile(kSnake[k]).overlay();
            int frames = 0;
            for (screen.frame(); overlay.alpha() <= 0 && frames < 30; screen.frame()) ++frames;
            delays.push_back(frames);
        }
        screen.engine->push_touch(TouchPhase::ended, centre(kSnake.back()).x, centre(kSnake.back()).y);
        screen.frame();
    }
    state.counters["max_frames"] = *std::max_element(delays.begin(), delays.end());
    state.counters["p50_frames"] = percentile(delays, 0.50);
    state.SetLabel("frames after the touch's frame");
}
BENCHMARK(BM_TouchToFeedbackFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wz::app::reset_sounds();
    return 0;
}
