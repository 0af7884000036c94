/*
 * Runs the app's start-up on a headless engine for several device profiles and follows it from the
 * system calls to the lobby, the back key and a late error. Settings come from a factory that
 * hands out in-memory stores, and the system is a recorder, so an exit request is noted instead of
 * ending the test. Settings, sounds and system are app-wide, so each row has to take them down
 * before the next one starts.
 */
#include "client/app/app.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "client/app/helpers/settings.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/system.h"
#include "client/engine/widgets/alert.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_system.h"

namespace wz::app {
namespace {

using platform::PrefValue;

// The start-up sequence in-process on each device profile, with fakes for
// the stores and the system.
TEST(StartApp, SequenceOnEachPlatform) {
    struct Row {
        const char* profile;
        std::vector<std::string> system_calls;
    };
    // The ambient audio session is expected on the phone profiles but not on the Android one.
    const Row rows[] = {
        {"phone-small", {"hide_status_bar", "set_ambient_audio_session"}},
        {"phone-notch", {"hide_status_bar", "set_ambient_audio_session"}},
        {"android-tall", {"hide_status_bar"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.profile);
        platform::ManualClock clock(1760000000);
        platform::RecordingSystem system;
        platform::MemoryPreferences* prefs = nullptr;
        // The lambda refers to this row's clock and pointer, so each row installs its own.
        set_settings_factory([&] {
            SettingsHome home;
            auto p = std::make_unique<platform::MemoryPreferences>();
            prefs = p.get();
            home.preferences = std::move(p);
            home.credentials = std::make_unique<platform::MemoryCredentialStore>();
            // Borrowed, and shared with the engine, so settings and timers read the same time.
            home.clock = &clock;
            return home;
        });
        engine::EngineOptions o;
        o.device = platform::device_profile(row.profile).value();
        o.headless = true;
        o.clock = &clock;
        auto made = engine::Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine::Engine& e = *made.value();

        start_app(e, system);
        e.step(50);
        EXPECT_EQ(system.calls(), row.system_calls);
        EXPECT_EQ(e.scenes().current_id(), "lobby");
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->get("global_skin").has_value());
        EXPECT_EQ(prefs->get("global_gfx"), PrefValue(true));

        // The lobby leaves the app on the back key, on every platform.
        e.push_back_key(engine::KeyPhase::down);
        // A full press is sent, down and then up, before the step that handles both.
        e.push_back_key(engine::KeyPhase::up);
        e.step(50);
        EXPECT_EQ(system.exit_code(), 0);

        // The error handler is in place once start-up is done.
        e.after(1, [] { throw std::runtime_error("late failure"); });
        e.step(50);
        ASSERT_EQ(e.overlay().size(), 1u);
        EXPECT_NE(dynamic_cast<engine::Alert*>(&e.overlay().child(0)), nullptr);

        // What start-up made app-wide goes with this row's engine.
        reset_sounds();
        // Ends the engine while the clock and recorder it uses still exist; the reference e is
        // dead from here on.
        made.value().reset();
        reset_settings();
        reset_system();
    }
    // The last factory refers to variables of a finished loop pass and must not be called again.
    set_settings_factory({});
}

}  // namespace
}  // namespace wz::app
