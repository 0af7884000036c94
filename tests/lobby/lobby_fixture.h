#pragma once
// The lobby and the screens it opens on a headless engine with the manual
// clock: the app's settings store on memory backends, sounds on recording
// audio, the recording ads SDK and system, and recording panels in the
// status block's table so tests see every create/resume/pause/destroy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/controls/lobby/status.h"
#include "client/app/controls/lobby/statusPanels.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/system.h"
#include "client/app/scenes/about.h"
#include "client/app/scenes/lobby.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_ads.h"
#include "client/platform/fakes/recording_audio.h"
#include "client/platform/fakes/recording_system.h"
#include "client/platform/tracking.h"

namespace wz::app::testing {

// A panel that logs "<mode> <operation>" and stands `height` points tall.
class RecordingPanel final : public lobby::StatusPanel {
public:
    RecordingPanel(std::string mode, engine::Group& group, double height, std::vector<std::string>& log)
        : mode_(std::move(mode)), log_(log) {
        auto& box = group.add<engine::Rect>(lobby::Status::kWidth, height);
        box.set_anchor(0, 0).set_name("panel-" + mode_);
        box_ = &box;
        log_.push_back(mode_ + " create");
    }
    void resume() override { log_.push_back(mode_ + " resume"); }
    void pause() override { log_.push_back(mode_ + " pause"); }
    void destroy() override {
        log_.push_back(mode_ + " destroy");
        if (auto* b = box_.get()) b->remove();
    }

private:
    std::string mode_;
    std::vector<std::string>& log_;
    engine::NodeRef<engine::Rect> box_;
};

// Counts the tracking-permission requests and answers "denied".
class CountingTracking final : public platform::Tracking {
public:
    platform::TrackingStatus status() const override { return platform::TrackingStatus::denied; }
    void request_authorization(std::function<void(platform::TrackingStatus)> listener) override {
        ++requests;
        listener(platform::TrackingStatus::denied);
    }
    int requests = 0;
};

// A screen that only exists, for the lobby's moves.
class BlankScene final : public engine::Scene {};

// The first node of the type (and name, when given) under `root`, depth first.
inline engine::Node* find_node(engine::Node& root, std::string_view type, std::string_view name = {}) {
    if (root.type_name() == type && (name.empty() || root.name() == name)) return &root;
    if (!root.is_group()) return nullptr;
    for (const auto& c : static_cast<engine::Group&>(root).children())
        if (engine::Node* found = find_node(*c, type, name)) return found;
    return nullptr;
}

inline int count_nodes(engine::Node& root, std::string_view type, std::string_view name = {}) {
    int n = root.type_name() == type && (name.empty() || root.name() == name) ? 1 : 0;
    if (root.is_group())
        for (const auto& c : static_cast<engine::Group&>(root).children()) n += count_nodes(*c, type, name);
    return n;
}

inline const Links kTestLinks{"https://discord.test/", "https://tiktok.test/", "https://instagram.test/",
                              "https://facebook.test/", "https://x.test/", "https://dictionary.test/",
                              "https://licence.test/", "https://review.test/"};

class LobbyTest : public ::testing::Test {
public:
    // 1 October 2025, 12:00 UTC: outside the Halloween promotion.
    static constexpr std::int64_t kStart = 1'759'320'000;

protected:
    void SetUp() override {
        old_sink_ = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
        set_settings_factory([this] {
            SettingsHome home;
            home.preferences = std::make_unique<platform::MemoryPreferences>();
            home.credentials = std::make_unique<platform::MemoryCredentialStore>();
            home.clock = &clock;
            return home;
        });
        skin().load("default");
        saved_panels_ = lobby::statusPanels();
        for (const char* mode : {"classic", "royale", "miniWord", "miniFour"}) {
            lobby::statusPanels()[mode] = [this, mode = std::string(mode)](engine::Group& g, double,
                                                                           engine::Group&) {
                return std::make_unique<RecordingPanel>(mode, g, panel_height, panel_log);
            };
        }
        AnalyticsHome analytics_home;
        analytics_home.tracking = &tracking;
        analytics_home.device = platform::device_profile("phone-small").value();
        install_analytics(analytics_home);
        install_system(system_);
        install_links(kTestLinks);
        auto recording = std::make_unique<platform::RecordingAudio>();
        audio = recording.get();
        SoundsHome home;
        home.settings = &settings();
        home.resources_dir = "/res";
        install_sounds(std::move(recording), std::make_unique<platform::NoHaptics>(), std::move(home));
        sounds().init();
        auto ads_sdk = std::make_unique<platform::RecordingAds>();
        ads = ads_sdk.get();
        AdMobHome ad_home;
        ad_home.ads = std::move(ads_sdk);
        ad_home.clock = &clock;
        ad_home.units = {"banner-unit", "interstitial-unit", "video-unit"};
        ad_home.after = [](std::int64_t, std::function<void()>) {};
        install_adMobHelper(std::move(ad_home));
        adMobHelper().init();
        ads->emit("init", "");
        adMobHelper().isBannerEnabled = true;
    }
    void TearDown() override {
        EXPECT_TRUE(errors.empty()) << errors.front();
        engine.reset();
        reset_screen();
        reset_sounds();
        reset_adMobHelper();
        reset_analytics();
        reset_system();
        lobby::statusPanels() = saved_panels_;
        reset_settings();
        engine::set_console_sink(old_sink_);
    }

    // The engine and the lobby, built from what the store holds now.
    void start(const std::string& device = "phone-small") {
        makeEngine(device);
        engine->scenes().go_to(kLobbyScene);
        frames(50);
        audio->clear_calls();
        ads->clear_calls();
    }
    // The engine with the scenes registered and none shown.
    void makeEngine(const std::string& device = "phone-small") {
        engine::EngineOptions o;
        o.device = platform::device_profile(device).value();
        o.headless = true;
        o.clock = &clock;
        auto made = engine::Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
        engine->set_unhandled_error_handler(
            [this](const std::string& m, const std::string& where) { errors.push_back(m + " @ " + where); });
        register_lobby(engine->scenes());
        register_about(engine->scenes());
        for (const char* id : {"login", "profile", "settings"})
            engine->scenes().register_scene(id, [] { return std::make_unique<BlankScene>(); });
    }

    LobbyScene& lobbyScene() { return static_cast<LobbyScene&>(*engine->scenes().find(kLobbyScene)); }
    std::string current() const { return engine->scenes().current_id(); }
    engine::Group& view() { return engine->scenes().current()->view(); }

    // Opens a screen over the lobby and closes back to it.
    void leaveAndReturn(std::int64_t away_ms = 1000) {
        engine->scenes().go_to("settings");
        frames(static_cast<double>(away_ms));
        engine->scenes().remove("settings");
        engine->scenes().go_to(kLobbyScene);
        frames(50);
    }

    void frames(double ms) { engine->step(ms); }
    void touch(engine::TouchPhase phase, double x, double y) {
        engine->push_touch(phase, x, y);
        engine->step(engine::Engine::kFrameMs);
    }
    void tap(double x, double y) {
        touch(engine::TouchPhase::began, x, y);
        touch(engine::TouchPhase::ended, x, y);
    }
    int plays(const std::string& effect) const {
        int n = 0;
        for (const auto& c : audio->calls())
            if (c.starts_with("play ") && c.find("/audio/" + effect + ".wav") != std::string::npos) ++n;
        return n;
    }
    int adCalls(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : ads->calls()) n += c.starts_with(prefix) ? 1 : 0;
        return n;
    }

    platform::ManualClock clock{kStart};
    std::unique_ptr<engine::Engine> engine;
    platform::RecordingAudio* audio = nullptr;
    platform::RecordingAds* ads = nullptr;
    platform::RecordingSystem system_;
    CountingTracking tracking;
    std::vector<std::string> console, errors, panel_log;
    double panel_height = 100;

private:
    lobby::StatusPanelTable saved_panels_;
    engine::ConsoleSink old_sink_;
};

}  // namespace wz::app::testing
