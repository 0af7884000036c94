// Frame time of the gallery's busiest page (every shared control, the loader
// turning), of an unchanged screen of 200 labels and of a Mini Word board
// with judged rows over its keyboard, on the headless engine: a frame there
// is all drawing, since text textures are cached.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/app/appServices.h"
#include "client/app/controls/background.h"
#include "client/app/controls/miniWord/board.h"
#include "client/app/controls/miniWord/keyboard.h"
#include "client/app/gallery.h"
#include "client/app/helpers/fonts.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/text.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "common/utf8.h"

namespace {

using namespace wz;

struct Headless {
    platform::ManualClock clock{1'700'000'000};
    app::AppServices services;
    app::EngineSlot& engine = services.engine;

    explicit Headless(const std::string& device) {
        engine::EngineOptions o;
        o.device = platform::device_profile(device).value();
        o.headless = true;
        o.clock = &clock;
        engine = std::move(engine::Engine::create(std::move(o)).value());
    }
};

void BM_GalleryControlsFrame(benchmark::State& state) {
    Headless h(state.range(0) ? "phone-notch" : "phone-small");
    app::skin().load("default");
    app::build_gallery_page(*h.engine, "controls", h.engine->scene_layer().add<engine::Group>());
    h.engine->step(1000);
    for (auto _ : state) h.engine->step(engine::Engine::kFrameMs);
    state.SetLabel(state.range(0) ? "phone-notch" : "phone-small");
}
BENCHMARK(BM_GalleryControlsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Unchanged200Labels(benchmark::State& state) {
    Headless h(state.range(0) ? "phone-notch" : "phone-small");
    auto& root = h.engine->scene_layer().add<engine::Group>();
    for (int i = 0; i < 200; ++i) {
        auto& t = root.add<engine::Text>("Etykieta " + std::to_string(i), app::regular_font(), 12);
        t.set_position(40 + (i % 4) * 80, 8 + (i / 4) * 11);
    }
    h.engine->step(100);  // the first frames make the textures
    for (auto _ : state) h.engine->step(engine::Engine::kFrameMs);
    state.SetLabel(state.range(0) ? "phone-notch" : "phone-small");
}
BENCHMARK(BM_Unchanged200Labels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Three judged rows (every state, repeated letters) and a fourth typed, the
// keys taking the judged states.
void BM_MiniWordJudgedFrame(benchmark::State& state) {
    Headless h(state.range(0) ? "phone-notch" : "phone-small");
    app::SettingsHome home;
    home.preferences = std::make_unique<platform::MemoryPreferences>();
    home.credentials = std::make_unique<platform::MemoryCredentialStore>();
    home.clock = &h.clock;
    h.services.open_settings(std::move(home));
    app::skin().load("default2");
    auto& root = h.engine->scene_layer().add<engine::Group>();
    auto& board = app::miniWord::Board::create(root, 160, 12);
    auto& keyboard = app::miniWord::Keyboard::create(*h.engine, root, 418);
    board.setCheckListener([&keyboard](const std::string& letter, int, app::miniWord::LetterState s) {
        keyboard.setStatus(letter, s);
    });
    for (const char* guess : {"LALKA", "KOTEK", "BALOT", "BAL"}) {
        for (char32_t c : utf8::decode(guess)) board.setText(utf8::encode(c));
        if (board.cursor() > app::miniWord::kWordLength) board.check("BALON");
    }
    h.engine->step(100);
    for (auto _ : state) h.engine->step(engine::Engine::kFrameMs);
    state.SetLabel(state.range(0) ? "phone-notch" : "phone-small");
}
BENCHMARK(BM_MiniWordJudgedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The background alone: 534 x 712 points, larger than any screen it covers.
void BM_BackgroundFrame(benchmark::State& state) {
    Headless h(state.range(0) ? "phone-notch" : "phone-small");
    app::skin().load("default");
    h.engine->scene_layer().add<app::Background>();
    h.engine->step(100);
    for (auto _ : state) h.engine->step(engine::Engine::kFrameMs);
    state.SetLabel(state.range(0) ? "phone-notch" : "phone-small");
}
BENCHMARK(BM_BackgroundFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same screen with nothing on it: what the frame costs before any label.
void BM_EmptyFrame(benchmark::State& state) {
    Headless h(state.range(0) ? "phone-notch" : "phone-small");
    h.engine->step(100);
    for (auto _ : state) h.engine->step(engine::Engine::kFrameMs);
    state.SetLabel(state.range(0) ? "phone-notch" : "phone-small");
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wz::app::reset_sounds();
    return 0;
}
