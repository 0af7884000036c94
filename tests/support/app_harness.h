#pragma once
// The app on a headless engine with a manual clock, shared by every test of
// controls and screens: the console captured, the app's settings store on
// memory backends, the "default" skin, sounds on recording audio and
// haptics so tests see which effects played and what vibrated, and on
// request the fake transport behind the api factory with answers scripted
// by a piece of the address, the recording ads SDK and the recording system.
// What a folder's tests need beyond this (stand-in panels, scenario
// helpers) stays in that folder's fixture.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/api/api.h"
#include "client/app/appServices.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/engine/scene.h"
#include "client/platform/clock.h"
#include "client/platform/device.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_ads.h"
#include "client/platform/fakes/recording_audio.h"
#include "client/platform/fakes/recording_haptics.h"
#include "client/platform/fakes/recording_system.h"
#include "tests/support/node_search.h"

namespace wz::app::testing {

inline platform::DeviceInfo profile(const std::string& name) { return platform::device_profile(name).value(); }

// A phone with no insets and the given height in points at the 320-point width.
platform::DeviceInfo plain_phone(int height);

platform::HttpResponse answer(int status, std::string body = "{}");
platform::HttpResponse transport_failure(std::string text = "Connection refused");

// A screen that only exists, for moves to and from it.
class BlankScene final : public engine::Scene {};

class AppHarness : public ::testing::Test {
protected:
    static constexpr std::int64_t kDefaultStart = 1'760'000'000;
    explicit AppHarness(std::int64_t start_seconds = kDefaultStart) : clock(start_seconds) {}

    void SetUp() override;
    // Checks that nothing reached the unhandled-error hook, then drops the
    // app's services the way the app does.
    void TearDown() override;

    // The clock the engine and the settings store read; real time for the
    // fixtures that talk to real servers.
    virtual platform::Clock& time() { return clock; }

    // A fresh engine on the device. The one before goes first, and the api
    // factory with it: install it again on the new engine.
    void start(const platform::DeviceInfo& device);
    // A fresh store on these preferences (memory credentials, this clock),
    // with sounds on new recording audio and haptics over it.
    void reopen_settings(std::unique_ptr<platform::Preferences> preferences =
                             std::make_unique<platform::MemoryPreferences>());
    // Sounds on new recording audio and haptics over the current store.
    void install_recording_sounds();
    // The api factory over `transport`, polled every frame.
    void install_api_over(platform::HttpClient& transport, ApiSetup setup);
    // The fake transport behind the api factory, on loopback addresses that
    // nothing listens on; it answers what `serve` scripted.
    void install_fake_api();
    // `started`: the SDK has reported its initialisation.
    platform::RecordingAds& install_recording_ads(bool started = true);
    void install_recording_system();
    // What the real lobby needs under a screen opened over it, on `device`:
    // the fake api, analytics sending over the fake transport, the recording
    // system and ads, no links.
    void install_lobby_services(const platform::DeviceInfo& device);

    // Scripts the answers to requests whose address holds `piece`; the last
    // one repeats. Requests nothing answers hang.
    void serve(const std::string& piece, int status, const nlohmann::json& body);
    void serve_failure(const std::string& piece);
    // That request is never answered (http.complete() can answer it later).
    void serve_hang(const std::string& piece);
    void clear_answers() { answers_.clear(); }
    int sent(const std::string& piece) const;
    std::string last_url(const std::string& piece) const;
    std::string last_body(const std::string& piece) const;
    platform::RequestId last_id(const std::string& piece) const;

    engine::Group& root() { return engine->scene_layer(); }
    std::string current() const { return engine->scenes().current_id(); }
    engine::Group& view() { return engine->scenes().current()->view(); }
    void frames(double ms) { engine->step(ms); }
    void touch(engine::TouchPhase phase, double x, double y);
    void touch(engine::TouchPhase phase, engine::Point p) { touch(phase, p.x, p.y); }
    void tap(double x, double y);
    void tap(engine::Point p) { tap(p.x, p.y); }
    void tapNode(const engine::Node& n) { tap(centre_of(n)); }
    void drag(double x0, double x1, double y, int steps = 5);
    // How often an effect played since the last clear.
    int plays(const std::string& effect) const;

    platform::ManualClock clock;
    platform::FakeHttpClient http;
    std::optional<AppServices> services{std::in_place};
    EngineSlot& engine = services->engine;
    platform::RecordingAudio* audio = nullptr;
    platform::RecordingHaptics* haptics = nullptr;
    platform::RecordingAds* ads = nullptr;
    platform::RecordingSystem device_system;
    std::vector<std::string> console, errors;
    // Every request's address with the wall second it went out.
    std::vector<std::pair<std::string, std::int64_t>> request_log;

private:
    std::optional<platform::FakeHttpClient::Answer> route(const platform::HttpRequest& r);
    const platform::FakeHttpClient::Recorded* last_request(const std::string& piece) const;

    std::map<std::string, std::deque<platform::FakeHttpClient::Answer>> answers_;
    engine::ConsoleSink old_sink_;
};

}  // namespace wz::app::testing
