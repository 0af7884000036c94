#pragma once
// The lobby and the screens it opens on the app harness with the recording
// ads SDK and system, and recording panels in the status block's table so
// tests see every create/resume/pause/destroy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/controls/lobby/status.h"
#include "client/app/controls/lobby/statusPanels.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/system.h"
#include "client/app/scenes/about.h"
#include "client/app/scenes/lobby.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/platform/tracking.h"
#include "tests/support/app_harness.h"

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

inline const Links kTestLinks{"https://discord.test/", "https://tiktok.test/", "https://instagram.test/",
                              "https://facebook.test/", "https://x.test/", "https://dictionary.test/",
                              "https://licence.test/", "https://review.test/"};

class LobbyTest : public AppHarness {
public:
    // 1 October 2025, 12:00 UTC: outside the Halloween promotion.
    static constexpr std::int64_t kStart = 1'759'320'000;

protected:
    LobbyTest() : AppHarness(kStart) {}

    void SetUp() override {
        AppHarness::SetUp();
        saved_panels_ = lobby::status_panels();
        for (const char* mode : {"classic", "royale", "miniWord", "miniFour"}) {
            lobby::status_panels()[mode] = [this, mode = std::string(mode)](engine::Engine&, engine::Group& g, double,
                                                                            engine::Group&) {
                return std::make_unique<RecordingPanel>(mode, g, panel_height, panel_log);
            };
        }
        AnalyticsHome analytics_home;
        analytics_home.tracking = &tracking;
        analytics_home.device = profile("phone-small");
        install_analytics(analytics_home);
        install_recording_system();
        install_links(kTestLinks);
        install_recording_ads();
        adMobHelper().isBannerEnabled = true;
    }
    void TearDown() override {
        AppHarness::TearDown();
        lobby::status_panels() = saved_panels_;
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
        AppHarness::start(profile(device));
        register_lobby(engine->scenes());
        register_about(engine->scenes());
        for (const char* id : {"login", "profile", "settings"})
            engine->scenes().register_scene(id, [] { return std::make_unique<BlankScene>(); });
    }

    LobbyScene& lobbyScene() { return static_cast<LobbyScene&>(*engine->scenes().find(kLobbyScene)); }

    // Opens a screen over the lobby and closes back to it.
    void leaveAndReturn(std::int64_t away_ms = 1000) {
        engine->scenes().go_to("settings");
        frames(static_cast<double>(away_ms));
        engine->scenes().remove("settings");
        engine->scenes().go_to(kLobbyScene);
        frames(50);
    }

    int adCalls(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : ads->calls()) n += c.starts_with(prefix) ? 1 : 0;
        return n;
    }

    CountingTracking tracking;
    std::vector<std::string> panel_log;
    double panel_height = 100;

private:
    lobby::StatusPanelTable saved_panels_;
};

}  // namespace wz::app::testing
