// Frame CPU time of the royale round while a finger traces over the board
// and the live banner pops and slides, on the headless engine (drawing
// included), next to the same board left alone; and of its answers stage
// while a finger scrolls the list of all words, with a word's path lit on
// the shrunk board and without. Each iteration is one frame; p50 and p99 of
// the frames' thread CPU time are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/appServices.h"
#include "client/app/api/api.h"
#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/tile.h"
#include "client/app/controls/royale/liveInfo.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/scenes/royale/game.h"
#include "client/engine/engine.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_audio.h"
#include "common/md5.h"

namespace {

using namespace wz;

// Plays a royale round in one process: the constructor installs the settings, sounds, API and salt
// that the scene reads as globals, lets a scripted HTTP fake answer the join request, and enters
// the game scene. The benchmark then looks up the board and the banner by node name in the scene's
// view and, in the active variant, sends one touch event before each frame. Only the engine step
// is timed, by the CPU clock of the calling thread. The destructor takes the globals down again,
// so each benchmark variant starts from a fresh round.
template <typename T>
T* find_node(engine::Node& root, std::string_view name) {
    // Depth first, parents before children, and the first match wins. The cast is unchecked: T has
    // to be the real type of the node with this name.
    if (root.name() == name) return static_cast<T*>(&root);
    if (!root.is_group()) return nullptr;
    for (const auto& c : static_cast<engine::Group&>(root).children())
        if (T* found = find_node<T>(*c, name)) return found;
    return nullptr;
}

engine::Node* find_text(engine::Node& root, std::string_view text) {
    if (const std::string* t = root.text(); t && *t == text) return &root;
    if (!root.is_group()) return nullptr;
    for (const auto& c : static_cast<engine::Group&>(root).children())
        if (engine::Node* found = find_text(*c, text)) return found;
    return nullptr;
}

// Counts only the CPU time of the calling thread, so waiting and being preempted don't lengthen a
// sample, and work on other threads isn't seen.
std::int64_t thread_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Widened before the multiplication, so the product is 64 bits wide whatever the size of
    // tv_sec: 2 s and 5 ns give 2,000,000,005.
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// p50 and p99 of the frames, in microseconds, as the benchmark's counters.
void report_frames(benchmark::State& state, std::vector<std::int64_t>& samples) {
    std::sort(samples.begin(), samples.end());
    auto pct = [&](double q) { return samples.empty() ? 0.0 : samples[static_cast<std::size_t>(q * (samples.size() - 1))] / 1000.0; };
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
}

// The answers stage's list: the board's words and enough others to scroll
// (about six screens of rows), grouped by length as the server sends them.
nlohmann::json answers_list() {
    nlohmann::json words = nlohmann::json::array();
    for (const char* w : {"KOT", "KOTY", "ŻÓŁW"}) words.push_back({{"word", w}, {"found", false}});
    const std::string letters = "ABCDEFGHIJKLMNOPRSTUWYZ";
    for (int length = 4; length <= 7; ++length)
        for (char c : letters) words.push_back({{"word", std::string(static_cast<std::size_t>(length), c)}, {"found", false}});
    return words;
}

struct RoyaleRound {
    platform::ManualClock clock{1'760'000'000};
    platform::FakeHttpClient http;
    app::AppServices services;
    app::EngineSlot& engine = services.engine;

    // `play_ms`: the board's play left; the answers stage lasts longer than any run.
    explicit RoyaleRound(const std::string& device, long long play_ms = 170'000) {
        app::SettingsHome home;
        home.preferences = std::make_unique<platform::MemoryPreferences>();
        home.credentials = std::make_unique<platform::MemoryCredentialStore>();
        home.clock = &clock;
        services.open_settings(std::move(home));
        app::skin().load("royale");
        app::SoundsHome sounds;
        sounds.settings = &app::settings();
        app::install_sounds(std::make_unique<platform::RecordingAudio>(), std::make_unique<platform::NoHaptics>(),
                            std::move(sounds));
        engine::EngineOptions o;
        o.device = platform::device_profile(device).value();
        o.headless = true;
        o.clock = &clock;
        engine = std::move(engine::Engine::create(std::move(o)).value());
        engine->add_network_poll([this] { http.poll(); }, engine::Lifetime::app());
        const std::string salt = "BENCH*SALT-01";
        nlohmann::json hashs = nlohmann::json::array();
        for (const char* w : {"KOT", "KOTY", "ŻÓŁW"}) hashs.push_back({{"hash", md5_hex(w + salt)}, {"points", 9}});
        nlohmann::json board = {{"boardId", "b"},
                                {"letters", {"K", "O", "T", "Y", "Ż", "Ó", "Ł", "W", "A", "B", "C", "D", "E", "F", "G", "H"}},
                                {"points", 900},
                                {"time", play_ms},
                                {"highScore", 100},
                                {"hashs", hashs}};
        const nlohmann::json answers = {{"time", 170'000}, {"answers", answers_list()}};
        http.set_handler([board, answers](const platform::HttpRequest& r) -> std::optional<platform::FakeHttpClient::Answer> {
            platform::FakeHttpClient::Answer a;
            a.response.status = 200;
            if (r.url.find("joinplayer") != std::string::npos)
                a.response.body = board.dump();
            else if (r.url.find("game/answers") != std::string::npos)
                a.response.body = answers.dump();
            else
                a.delay_polls = platform::FakeHttpClient::kNever;
            return a;
        });
        app::ApiSetup setup;
        setup.legacy_url = "https://127.0.0.1:9";
        setup.royale_url = "https://127.0.0.1:10/";
        setup.client_id = "0123456789abcdef01234567";
        app::install_api(http, *engine, WZ_RESOURCES_DIR, setup);
        app::royale::install_salt(salt);
        app::settings().session.updateToken("t", "j", 3600, "1");
        app::royale::register_game(engine->scenes());
        engine->scenes().go_to(app::royale::kGameScene);
        engine->step(1000);
    }
    engine::Group& view() { return engine->scenes().current()->view(); }
    void frames(double ms) {
        for (double t = 0; t < ms; t += engine::Engine::kFrameMs) engine->step(engine::Engine::kFrameMs);
    }
};

void BM_RoyaleRoundFrame(benchmark::State& state) {
    const char* device = state.range(0) ? "android-tall" : "phone-small";
    const bool active = state.range(1) != 0;
    RoyaleRound round(device);
    auto& board = *find_node<app::classic::Board>(round.view(), "board");
    auto& banner = *find_node<app::royale::LiveInfo>(round.view(), "liveInfo");
    // Round the top row and back along the second, lifting at the end.
    const int path[] = {1, 2, 3, 4, 8, 7, 6, 5};
    std::vector<std::int64_t> samples;
    samples.reserve(8192);
    std::size_t step = 0;
    for (auto _ : state) {
        const std::size_t at = step++ % (std::size(path) + 1);
        const auto p = board.tile(path[std::min(at, std::size(path) - 1)]).world_bounds().centre();
        const auto phase = at == 0 ? engine::TouchPhase::began
                                   : at == std::size(path) ? engine::TouchPhase::ended : engine::TouchPhase::moved;
        if (active) {
            round.engine->push_touch(phase, p.x, p.y);
            if (!banner.visible()) banner.show("Jesteś na 3. miejscu!");
        }
        const auto start = thread_cpu_ns();
        round.engine->step(engine::Engine::kFrameMs);
        samples.push_back(thread_cpu_ns() - start);
    }
    report_frames(state, samples);
    state.SetLabel(std::string(device) + (active ? ", tracing with the banner" : ", idle board"));
}
// 6000 frames are 100 s of the 170-second round: play never ends mid-run.
BENCHMARK(BM_RoyaleRoundFrame)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

void BM_RoyaleAnswersScrollFrame(benchmark::State& state) {
    const bool lit = state.range(0) != 0;
    RoyaleRound round("phone-notch", 91'000);
    round.frames(92'000);  // play ends; the answers come at once
    round.frames(2'000);   // the board has shrunk, the list has faded in
    const auto list = find_node<engine::Node>(round.view(), "wordsRule")->world_bounds();
    if (lit) {
        const auto p = find_text(round.view(), "KOTY")->world_bounds().centre();
        round.engine->push_touch(engine::TouchPhase::began, p.x, p.y);
        round.engine->push_touch(engine::TouchPhase::ended, p.x, p.y);
        round.frames(100);
        if (find_node<engine::Node>(round.view(), "path-1") == nullptr) state.SkipWithError("no path lit");
    }
    // One finger drags the list up and down by 300 points every two seconds.
    const double x = list.x + 60, top = list.y + 100;
    round.engine->push_touch(engine::TouchPhase::began, x, top);
    std::vector<std::int64_t> samples;
    samples.reserve(8192);
    std::size_t step = 0;
    for (auto _ : state) {
        const double phase = static_cast<double>(step++ % 120) / 60;  // 0..2
        const double y = top + 300 * (phase < 1 ? phase : 2 - phase);
        round.engine->push_touch(engine::TouchPhase::moved, x, y);
        const auto start = thread_cpu_ns();
        round.engine->step(engine::Engine::kFrameMs);
        samples.push_back(thread_cpu_ns() - start);
    }
    report_frames(state, samples);
    state.SetLabel(lit ? "phone-notch, list scrolling, path lit" : "phone-notch, list scrolling, no path");
}
// 6000 frames are 100 s of the 170-second answers stage.
BENCHMARK(BM_RoyaleAnswersScrollFrame)->Arg(1)->Arg(0)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
