/*
 * Runs the app's start-up in-process on a headless engine and checks what it leaves behind: system
 * calls, current scene, stored settings, alerts and console lines. open_services has to come
 * first, as it fills AppServices with the stores and the engine; start_app then works on that
 * engine, and a step moves it on before the checks. Engine and settings share one manual clock,
 * which is declared before the services so that it outlives them.
 */
#include "client/app/app.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "client/app/appServices.h"
#include "client/app/helpers/random.h"
#include "client/app/helpers/resources.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/system.h"
#include "client/engine/console.h"
#include "client/engine/widgets/alert.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_system.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"

namespace wz::app {
namespace {

using platform::PrefValue;

// The app's services on memory stores, their engine on the profile.
platform::MemoryPreferences& open_services(AppServices& services, const char* profile, platform::Clock& clock,
                                           std::unique_ptr<platform::MemoryPreferences> p =
                                               std::make_unique<platform::MemoryPreferences>()) {
    SettingsHome home;
    // Taken before the pointer is moved. The object itself does not move, so the returned
    // reference stays good for as long as the services keep this store.
    platform::MemoryPreferences& prefs = *p;
    home.preferences = std::move(p);
    home.credentials = std::make_unique<platform::MemoryCredentialStore>();
    // Borrowed, not owned: the caller keeps the clock alive.
    home.clock = &clock;
    services.open_settings(std::move(home));
    services.engine = wz::testing::make_headless_engine(profile, clock);
    return prefs;
}

// The start-up sequence in-process on each device profile, with fakes for
// the stores and the system.
TEST(StartApp, SequenceOnEachPlatform) {
    struct Row {
        const char* profile;
        // The exact calls in order; the audio session call is expected on the two phone profiles
        // and must be absent on android-tall.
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
        AppServices services;
        platform::MemoryPreferences& prefs = open_services(services, row.profile, clock);
        ASSERT_NE(services.engine, nullptr);
        engine::Engine& e = *services.engine;

        start_app(e, system);
        e.step(50);
        EXPECT_EQ(system.calls(), row.system_calls);
        EXPECT_EQ(e.scenes().current_id(), "lobby");
        // The store opens with no default for this key, so a value here was put there during
        // start-up.
        EXPECT_TRUE(prefs.get("global_skin").has_value());
        EXPECT_EQ(prefs.get("global_gfx"), PrefValue(true));

        // The lobby leaves the app on the back key, on every platform.
        e.push_back_key(engine::KeyPhase::down);
        // Press and release are both queued before the step, so one step handles the complete key
        // stroke.
        e.push_back_key(engine::KeyPhase::up);
        e.step(50);
        EXPECT_EQ(system.exit_code(), 0);

        // The error handler is in place once start-up is done.
        e.after(1, [] { throw std::runtime_error("late failure"); }, engine::Lifetime::app());
        // The callback comes due and throws inside this step; the exception has to end as an alert
        // on the overlay instead of reaching the test.
        e.step(50);
        // ASSERT, because child(0) is read next and needs an entry to exist.
        ASSERT_EQ(e.overlay().size(), 1u);
        EXPECT_NE(dynamic_cast<engine::Alert*>(&e.overlay().child(0)), nullptr);
    }
}

// Anyone who knows the launch time could rebuild the draws of a generator
// seeded from the clock; start-up leaves the self-seeded one as it is.
TEST(StartApp, LeavesTheSharedGeneratorUnseeded) {
    platform::ManualClock clock(1760000000);
    platform::RecordingSystem system;
    auto prefs = std::make_unique<platform::MemoryPreferences>();
    EXPECT_TRUE(prefs->set("global_skin", std::string("royale")).ok());  // nothing to draw
    AppServices services;
    open_services(services, "phone-notch", clock, std::move(prefs));
    const auto& e = services.engine;
    ASSERT_NE(e, nullptr);
    // Gives the generator a known state that the copy below can be compared with.
    seed_random(7);
    // A copy, not a reference, which would compare the generator with itself. Equality covers the
    // full state, so even one number drawn during start-up would show.
    const std::mt19937 before = random_engine();
    start_app(*e, system);
    e->step(50);
    EXPECT_EQ(e->scenes().current_id(), "lobby");
    EXPECT_TRUE(random_engine() == before);
}

// The app's resources with a few broken skin files beside the shipped ones,
// read by the services made while it lives.
class ResourcesWithBrokenSkins {
public:
    ResourcesWithBrokenSkins() {
        namespace fs = std::filesystem;
        // Read before the directory is switched below, so it is still the shipped one.
        const fs::path real = resources_dir();
        for (const auto& entry : fs::directory_iterator(real)) {
            const fs::path name = entry.path().filename();
            // Everything except skins is linked as it is. skins becomes a real directory with
            // linked entries, so the broken files can be added without writing into the shipped
            // resources.
            if (name != "skins") fs::create_directory_symlink(entry.path(), tmp_.path() / name);
        }
        const fs::path skins = tmp_.path() / "skins";
        fs::create_directory(skins);
        for (const auto& entry : fs::directory_iterator(real / "skins"))
            fs::create_symlink(entry.path(), skins / entry.path().filename());
        // The text ends in the middle of an object and is not valid JSON; the next file is valid
        // JSON but has no "default" entry.
        std::ofstream(skins / "truncated.json") << R"({"default": {"background": )";
        std::ofstream(skins / "nodefault.json") << R"({"lobby": {}})";
        // Comes last, once the directory is complete.
        set_resources_dir(tmp_.path());
    }
    // The body runs before tmp_ is destroyed, so the global path is back on the real directory by
    // the time the temporary one goes.
    ~ResourcesWithBrokenSkins() { set_resources_dir(real_); }

private:
    // Initialised before the constructor body calls set_resources_dir, so it holds the path to
    // restore.
    const std::filesystem::path real_ = resources_dir();
    const wz::test::TempDir tmp_{"wz-start-skins"};
};

// A stored skin that cannot be loaded never keeps the app from starting, and
// the fallback the player sees is what the next start loads.
TEST(StartApp, AStoredSkinThatCannotBeLoadedGivesWayToTheDefaultSkin) {
    const ResourcesWithBrokenSkins resources;
    // Four ways to fail: no such file, broken JSON, JSON without "default", and a name with path
    // parts.
    const char* stored[] = {"gone", "truncated", "nodefault", "../skins/royale"};
    for (const char* name : stored) {
        SCOPED_TRACE(name);
        std::vector<std::string> console;
        // The sink writes into the local console vector, so the previous sink has to be put back
        // before that vector goes out of scope.
        const engine::ConsoleSink previous =
            engine::set_console_sink([&](std::string_view l) { console.emplace_back(l); });
        platform::ManualClock clock(1760000000);
        platform::RecordingSystem system;
        auto prefs = std::make_unique<platform::MemoryPreferences>();
        EXPECT_TRUE(prefs->set("global_skin", std::string(name)).ok());
        {
            // The inner scope destroys the services while the sink is still in place, so lines
            // logged during their shutdown are counted too.
            AppServices services;
            platform::MemoryPreferences& store = open_services(services, "phone-notch", clock, std::move(prefs));
            start_app(*services.engine, system);
            services.engine->step(50);
            EXPECT_EQ(services.engine->scenes().current_id(), "lobby");
            EXPECT_EQ(skin().name(), "default");
            // The fallback replaces the stored name, so the next start does not run into the same
            // failure.
            EXPECT_EQ(store.get("global_skin"), PrefValue(std::string("default")));
            EXPECT_EQ(services.engine->overlay().size(), 0u) << "no error alert";
        }
        engine::set_console_sink(previous);
        const std::string file = std::string(name) + ".json";
        // Exactly one line may mention the file, "gone.json" for the first name; a second one
        // would mean that the failure was reported twice.
        EXPECT_EQ(std::count_if(console.begin(), console.end(),
                                [&](const std::string& l) { return l.find(file) != std::string::npos; }),
                  1)
            << ::testing::PrintToString(console);
        // For "gone" the line has to end with: "gone" could not be loaded; "default" is used
        // instead. Only the ending is compared, so text in front of it is free to differ.
        const std::string taken_over = "\"" + std::string(name) + "\" could not be loaded; \"default\" is used instead";
        EXPECT_EQ(std::count_if(console.begin(), console.end(),
                                [&](const std::string& l) { return l.ends_with(taken_over); }),
                  1)
            << ::testing::PrintToString(console);
    }
}

}  // namespace
}  // namespace wz::app
