#include "client/app/app.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "client/app/helpers/random.h"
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

std::unique_ptr<engine::Engine> headless_engine(const char* profile, platform::Clock& clock) {
    engine::EngineOptions o;
    o.device = platform::device_profile(profile).value();
    o.headless = true;
    o.clock = &clock;
    auto made = engine::Engine::create(std::move(o));
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.ok() ? std::move(made.value()) : nullptr;
}

// The start-up sequence in-process on each device profile, with fakes for
// the stores and the system.
TEST(StartApp, SequenceOnEachPlatform) {
    struct Row {
        const char* profile;
        std::vector<std::string> system_calls;
    };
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
        set_settings_factory([&] {
            SettingsHome home;
            auto p = std::make_unique<platform::MemoryPreferences>();
            prefs = p.get();
            home.preferences = std::move(p);
            home.credentials = std::make_unique<platform::MemoryCredentialStore>();
            home.clock = &clock;
            return home;
        });
        auto made = headless_engine(row.profile, clock);
        ASSERT_NE(made, nullptr);
        engine::Engine& e = *made;

        start_app(e, system);
        e.step(50);
        EXPECT_EQ(system.calls(), row.system_calls);
        EXPECT_EQ(e.scenes().current_id(), "lobby");
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->get("global_skin").has_value());
        EXPECT_EQ(prefs->get("global_gfx"), PrefValue(true));

        // The lobby leaves the app on the back key, on every platform.
        e.push_back_key(engine::KeyPhase::down);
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
        made.reset();
        reset_settings();
        reset_system();
    }
    set_settings_factory({});
}

// Anyone who knows the launch time could rebuild the draws of a generator
// seeded from the clock; start-up leaves the self-seeded one as it is.
TEST(StartApp, LeavesTheSharedGeneratorUnseeded) {
    platform::ManualClock clock(1760000000);
    platform::RecordingSystem system;
    set_settings_factory([&] {
        SettingsHome home;
        auto p = std::make_unique<platform::MemoryPreferences>();
        EXPECT_TRUE(p->set("global_skin", std::string("royale")).ok());  // nothing to draw
        home.preferences = std::move(p);
        home.credentials = std::make_unique<platform::MemoryCredentialStore>();
        home.clock = &clock;
        return home;
    });
    auto e = headless_engine("phone-notch", clock);
    ASSERT_NE(e, nullptr);
    seed_random(7);
    const std::mt19937 before = random_engine();
    start_app(*e, system);
    e->step(50);
    EXPECT_EQ(e->scenes().current_id(), "lobby");
    EXPECT_TRUE(random_engine() == before);

    reset_sounds();
    e.reset();
    reset_settings();
    reset_system();
    set_settings_factory({});
}

}  // namespace
}  // namespace wz::app
