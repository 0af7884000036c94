/*
 * Builds the app around one test and scripts the network beneath it. SetUp captures the console,
 * opens the settings store, loads the skin and starts the engine; the api, ads and analytics come
 * later, on request, because the api factory needs a running engine. A request sent through the
 * fake transport reaches route(), which logs it and takes its answer from the queues the serve
 * functions fill, while sent() and the last_ functions read back what the transport recorded.
 * Touch helpers run one frame per event.
 */
#include "tests/support/app_harness.h"

#include <functional>

#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/system.h"
#include "tests/support/headless_engine.h"

namespace wz::app::testing {

platform::DeviceInfo plain_phone(int height) {
    platform::DeviceInfo d = profile("phone-small");
    d.height_pt = height;
    return d;
}

platform::HttpResponse answer(int status, std::string body) {
    platform::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

platform::HttpResponse transport_failure(std::string text) {
    platform::HttpResponse r;
    r.error = std::move(text);
    return r;
}

void AppHarness::SetUp() {
    // The new sink captures `this`, so the old one is kept for TearDown to put back; left in
    // place, it would write into a destroyed fixture.
    old_sink_ = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
    reopen_settings();
    skin().load("default");
    start(profile("phone-small"));
}

void AppHarness::TearDown() {
    // The streamed part runs only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // `engine` is a reference into `services`, so it must not be used after this line.
    services.reset();
    engine::set_console_sink(old_sink_);
}

void AppHarness::start(const platform::DeviceInfo& device) {
    // Without this reset the old engine would still be alive while the assignment below builds the
    // new one.
    engine.reset();
    reset_api();
    reset_screen();
    engine = wz::testing::make_headless_engine(device, time());
    ASSERT_NE(engine, nullptr);
    engine->set_unhandled_error_handler(
        [this](const std::string& m, const std::string& where) { errors.push_back(m + " @ " + where); });
}

void AppHarness::reopen_settings(std::unique_ptr<platform::Preferences> preferences) {
    SettingsHome stores;
    stores.preferences = std::move(preferences);
    stores.credentials = std::make_unique<platform::MemoryCredentialStore>();
    stores.clock = &time();
    services->open_settings(std::move(stores));
    // The sounds hold a pointer to the settings store, so they are installed again over the new
    // one.
    install_recording_sounds();
}

void AppHarness::install_recording_sounds() {
    auto recording = std::make_unique<platform::RecordingAudio>();
    // The raw pointer is taken before ownership moves into the installed sounds; installing again
    // replaces it.
    audio = recording.get();
    auto vibrations = std::make_unique<platform::RecordingHaptics>();
    haptics = vibrations.get();
    SoundsHome home;
    home.settings = &settings();
    home.resources_dir = "/res";
    install_sounds(std::move(recording), std::move(vibrations), std::move(home));
    sounds().init();
    // Drops whatever init() recorded, so that plays() counts from zero.
    audio->clear_calls();
}

void AppHarness::install_api_over(platform::HttpClient& transport, ApiSetup setup) {
    // The poll holds `transport` by reference, so the transport must outlive it. It belongs to
    // this engine: after another start() the api has to be installed again.
    engine->add_network_poll([&transport] { transport.poll(); }, engine::Lifetime::app());
    install_api(transport, *engine, WZ_RESOURCES_DIR, std::move(setup));
}

void AppHarness::install_fake_api() {
    http.set_handler([this](const platform::HttpRequest& r) { return route(r); });
    ApiSetup setup;
    setup.legacy_url = "https://127.0.0.1:9";
    setup.royale_url = "https://127.0.0.1:10/";
    setup.client_id = "0123456789abcdef01234567";
    install_api_over(http, std::move(setup));
}

platform::RecordingAds& AppHarness::install_recording_ads(bool started) {
    auto sdk = std::make_unique<platform::RecordingAds>();
    ads = sdk.get();
    AdMobHome home;
    home.ads = std::move(sdk);
    home.clock = &time();
    home.units = {"banner-unit", "interstitial-unit", "video-unit"};
    // Work the helper schedules through `after` is dropped and never runs.
    home.after = [](std::int64_t, std::function<void()>) {};
    install_adMobHelper(std::move(home));
    adMobHelper().init();
    if (started) ads->emit("init", "");
    return *ads;
}

void AppHarness::install_recording_system() {
    install_system(device_system);
}

void AppHarness::install_lobby_services(const platform::DeviceInfo& device) {
    install_fake_api();
    AnalyticsHome home;
    // Analytics share `http` with the api, so their requests also pass through route(), count in
    // sent() and hang unless an answer is scripted.
    home.http = &http;
    home.base_url = "https://127.0.0.1:11";
    home.device = device;
    install_analytics(home);
    install_recording_system();
    install_links({});
    install_recording_ads();
}

void AppHarness::serve(const std::string& piece, int status, const nlohmann::json& body) {
    answers_[piece].push_back({answer(status, body.dump()), 0});
}

void AppHarness::serve_failure(const std::string& piece) { answers_[piece].push_back({transport_failure(), 0}); }

void AppHarness::serve_hang(const std::string& piece) {
    answers_[piece].push_back({{}, platform::FakeHttpClient::kNever});
}

int AppHarness::sent(const std::string& piece) const {
    int n = 0;
    for (const auto& r : http.requests())
        if (r.request.url.find(piece) != std::string::npos) ++n;
    return n;
}

const platform::FakeHttpClient::Recorded* AppHarness::last_request(const std::string& piece) const {
    for (auto it = http.requests().rbegin(); it != http.requests().rend(); ++it)
        if (it->request.url.find(piece) != std::string::npos) return &*it;
    return nullptr;
}

std::string AppHarness::last_url(const std::string& piece) const {
    const auto* r = last_request(piece);
    return r ? r->request.url : std::string();
}

std::string AppHarness::last_body(const std::string& piece) const {
    const auto* r = last_request(piece);
    return r ? r->request.body : std::string();
}

platform::RequestId AppHarness::last_id(const std::string& piece) const {
    const auto* r = last_request(piece);
    return r ? r->id : 0;
}

void AppHarness::touch(engine::TouchPhase phase, double x, double y) {
    engine->push_touch(phase, x, y);
    engine->step(engine::Engine::kFrameMs);
}

void AppHarness::tap(double x, double y) {
    touch(engine::TouchPhase::began, x, y);
    touch(engine::TouchPhase::ended, x, y);
}

// The finger stays down at the end; the caller sends `ended`. From 100 to 200 in 5 steps the moves
// land on 120, 140, 160, 180 and 200.
void AppHarness::drag(double x0, double x1, double y, int steps) {
    touch(engine::TouchPhase::began, x0, y);
    for (int i = 1; i <= steps; ++i) touch(engine::TouchPhase::moved, x0 + (x1 - x0) * i / steps, y);
}

// The slash and the extension pin the whole file name, so "click" does not count "double-click".
int AppHarness::plays(const std::string& effect) const {
    int n = 0;
    for (const auto& c : audio->calls())
        if (c.starts_with("play ") && c.find("/audio/" + effect + ".wav") != std::string::npos) ++n;
    return n;
}

// Pieces are tried in the map's sorted order, and the first one found in the address with a queued
// answer wins. With A then B served for a piece, its requests get A, B, B and so on, because the
// last answer is never popped.
std::optional<platform::FakeHttpClient::Answer> AppHarness::route(const platform::HttpRequest& r) {
    // Logged before the lookup, so requests that hang are listed too.
    request_log.push_back({r.url, time().wall_seconds()});
    for (auto& [piece, queue] : answers_) {
        if (r.url.find(piece) == std::string::npos || queue.empty()) continue;
        platform::FakeHttpClient::Answer a = queue.front();
        if (queue.size() > 1) queue.pop_front();
        return a;
    }
    platform::FakeHttpClient::Answer hang;
    hang.delay_polls = platform::FakeHttpClient::kNever;
    return hang;
}

}  // namespace wz::app::testing
