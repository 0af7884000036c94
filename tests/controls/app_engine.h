/*
 * Builds the surroundings a control test runs in: each test gets the skin, settings on in-memory
 * backends, the sounds service over a recorder, and a headless engine made last by start(). The
 * test then moves the engine on with frames() or with the touch helpers, which step one frame per
 * touch. Console lines, unhandled errors and audio calls are collected for the test to check.
 * TearDown takes the engine down first and then the services.
 */
#pragma once
// The app's controls on a headless engine with a manual clock: the
// "default" skin, and the sounds service on recording audio so tests can
// see which effects played.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_audio.h"

namespace wz::app::testing {

inline platform::DeviceInfo profile(const std::string& name) { return platform::device_profile(name).value(); }

// A phone with no insets and the given height in points at the 320-point width.
inline platform::DeviceInfo plain_phone(int height) {
    // Only the height differs from the small profile; width and insets stay as they are there.
    platform::DeviceInfo d = profile("phone-small");
    d.height_pt = height;
    return d;
}

class AppEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // Set first, so that lines written during the rest of the setup are kept too.
        old_sink_ = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
        skin().load("default");
        store_ = std::make_unique<Settings>(SettingsBackends{prefs_, creds_, clock});
        auto recording = std::make_unique<platform::RecordingAudio>();
        // Ownership moves to the sounds service below; this plain pointer is only good until
        // reset_sounds().
        audio = recording.get();
        SoundsHome home;
        home.settings = store_.get();
        home.resources_dir = "/res";
        install_sounds(std::move(recording), std::make_unique<platform::NoHaptics>(), std::move(home));
        sounds().init();
        // Drops whatever init() caused, so a test counts its effects from zero.
        audio->clear_calls();
        start(profile("phone-small"));
    }
    void TearDown() override {
        engine.reset();
        reset_screen();
        // The service was given a plain pointer to store_, so it goes while the settings still
        // exist.
        reset_sounds();
        // The sink set in SetUp captures this fixture and must not outlive it.
        engine::set_console_sink(old_sink_);
    }

    // A test can call this again to change the device. The old engine is destroyed first, so
    // references taken from root() before the call are no longer valid.
    void start(const platform::DeviceInfo& device) {
        engine.reset();
        reset_screen();
        engine::EngineOptions o;
        o.device = device;
        o.headless = true;
        o.clock = &clock;
        auto made = engine::Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
        engine->set_unhandled_error_handler(
            [this](const std::string& m, const std::string& where) { errors.push_back(m + " @ " + where); });
    }

    engine::Group& root() { return engine->scene_layer(); }
    void frames(double ms) { engine->step(ms); }
    void touch(engine::TouchPhase phase, double x, double y) {
        engine->push_touch(phase, x, y);
        engine->step(engine::Engine::kFrameMs);
    }
    void tap(double x, double y) {
        touch(engine::TouchPhase::began, x, y);
        touch(engine::TouchPhase::ended, x, y);
    }
    void drag(double x0, double x1, double y, int steps = 5) {
        touch(engine::TouchPhase::began, x0, y);
        // The moves are evenly spaced and the last lands on x1: from 0 to 100 in 5 steps they go
        // to 20, 40, 60, 80 and 100. No release follows, so the finger stays down.
        for (int i = 1; i <= steps; ++i) touch(engine::TouchPhase::moved, x0 + (x1 - x0) * i / steps, y);
    }
    // How often an effect played since the last clear.
    int plays(const std::string& effect) const {
        int n = 0;
        // The slash before the name and the .wav after it match the whole file name, so "win" does
        // not count a "bigwin.wav".
        for (const auto& c : audio->calls())
            if (c.starts_with("play ") && c.find("/audio/" + effect + ".wav") != std::string::npos) ++n;
        return n;
    }

    // Declared before the engine, which is given its address, so that it is destroyed after it.
    platform::ManualClock clock{1'760'000'000};
    std::unique_ptr<engine::Engine> engine;
    platform::RecordingAudio* audio = nullptr;
    std::vector<std::string> console, errors;

private:
    platform::MemoryPreferences prefs_;
    platform::MemoryCredentialStore creds_;
    std::unique_ptr<Settings> store_;
    engine::ConsoleSink old_sink_;
};

}  // namespace wz::app::testing
