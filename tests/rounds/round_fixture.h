#pragma once
// The round scenes on a headless engine with the manual clock, the app's
// settings store on memory backends, and the fake transport behind the api
// factory. Server answers are scripted by a piece of the request's address
// ("/api/board", "game/joinplayer"); the last answer of a piece repeats.
// The session's token is fresh, so every token check passes at once.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/api/api.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/system.h"
#include "client/app/scenes/classic/game.h"
#include "client/app/scenes/classic/wait.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/royale/game.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_audio.h"
#include "client/platform/fakes/recording_system.h"

namespace wz::app::testing {

inline constexpr const char* kTestSalt = "TEST*SALT-13!";

// The first node of the type (and name, when given) under `root`, depth first.
template <typename T = engine::Node>
T* find_node(engine::Node& root, std::string_view type, std::string_view name = {}) {
    if (root.type_name() == type && (name.empty() || root.name() == name)) return static_cast<T*>(&root);
    if (!root.is_group()) return nullptr;
    for (const auto& c : static_cast<engine::Group&>(root).children())
        if (T* found = find_node<T>(*c, type, name)) return found;
    return nullptr;
}

// The first text node showing exactly `text`.
inline engine::Node* find_text(engine::Node& root, std::string_view text) {
    if (const std::string* t = root.text(); t && *t == text) return &root;
    if (!root.is_group()) return nullptr;
    for (const auto& c : static_cast<engine::Group&>(root).children())
        if (engine::Node* found = find_text(*c, text)) return found;
    return nullptr;
}

class RoundTest : public ::testing::Test {
public:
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
        start(platform::device_profile("phone-small").value());
        settings().session.updateToken("token-1", "jwt-1", 30 * 24 * 3600, "7");
    }
    void TearDown() override {
        EXPECT_TRUE(errors.empty()) << errors.front();
        stop();
        reset_settings();
        engine::set_console_sink(old_sink_);
    }

    void start(const platform::DeviceInfo& device) {
        stop();
        answers_.clear();
        auto recording = std::make_unique<platform::RecordingAudio>();
        audio = recording.get();
        SoundsHome home;
        home.settings = &settings();
        home.resources_dir = "/res";
        install_sounds(std::move(recording), std::make_unique<platform::NoHaptics>(), std::move(home));
        sounds().init();
        engine::EngineOptions o;
        o.device = device;
        o.headless = true;
        o.clock = &clock;
        auto made = engine::Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
        engine->add_network_poll([this] { http.poll(); });
        engine->set_unhandled_error_handler(
            [this](const std::string& m, const std::string& where) { errors.push_back(m + " @ " + where); });
        http.set_handler([this](const platform::HttpRequest& r) { return route(r); });
        ApiSetup setup;
        setup.legacy_url = "https://127.0.0.1:9";
        setup.royale_url = "https://127.0.0.1:10/";
        setup.client_id = "0123456789abcdef01234567";
        install_api(http, *engine, WZ_RESOURCES_DIR, setup);
        install_system(device_system);
        royale::installSalt(kTestSalt);
        register_lobby(engine->scenes());
        classic::register_wait(engine->scenes());
        classic::register_game(engine->scenes());
        royale::register_game(engine->scenes());
        engine->scenes().go_to(kLobbyScene);
        audio->clear_calls();
    }
    void stop() {
        if (!engine) return;
        engine.reset();
        reset_api();
        reset_system();
        reset_screen();
        reset_sounds();
    }

    // Scripts the answers to requests whose address holds `piece`.
    void serve(const std::string& piece, int status, const nlohmann::json& body) {
        answers_[piece].push_back({ok(status, body), 0});
    }
    // That request is never answered (complete() can answer it later).
    void serve_hang(const std::string& piece) {
        answers_[piece].push_back({{}, platform::FakeHttpClient::kNever});
    }
    static platform::HttpResponse ok(int status, const nlohmann::json& body) {
        platform::HttpResponse r;
        r.status = status;
        r.body = body.dump();
        return r;
    }
    platform::RequestId last_id(const std::string& piece) const {
        for (auto it = http.requests().rbegin(); it != http.requests().rend(); ++it)
            if (it->request.url.find(piece) != std::string::npos) return it->id;
        return 0;
    }
    int sent(const std::string& piece) const {
        int n = 0;
        for (const auto& r : http.requests())
            if (r.request.url.find(piece) != std::string::npos) ++n;
        return n;
    }
    std::string last_body(const std::string& piece) const {
        for (auto it = http.requests().rbegin(); it != http.requests().rend(); ++it)
            if (it->request.url.find(piece) != std::string::npos) return it->request.body;
        return {};
    }

    void open(const std::string& id, const engine::SceneParams& params = engine::SceneParams::object()) {
        engine->scenes().go_to(id, params);
        frames(50);
    }
    std::string current() const { return engine->scenes().current_id(); }
    engine::Group& view() { return engine->scenes().current()->view(); }
    void frames(double ms) { engine->step(ms); }
    // Moves both clocks by whole seconds; the scenes see it on their next tick.
    void seconds(int s) { engine->step(s * 1000.0); }

    void touch(engine::TouchPhase phase, engine::Point p) {
        engine->push_touch(phase, p.x, p.y);
        engine->step(engine::Engine::kFrameMs);
    }
    void tap(engine::Point p) {
        touch(engine::TouchPhase::began, p);
        touch(engine::TouchPhase::ended, p);
    }
    int plays(const std::string& effect) const {
        int n = 0;
        for (const auto& c : audio->calls())
            if (c.starts_with("play ") && c.find("/audio/" + effect + ".wav") != std::string::npos) ++n;
        return n;
    }

    platform::ManualClock clock{1'760'000'000};
    platform::FakeHttpClient http;
    std::unique_ptr<engine::Engine> engine;
    platform::RecordingAudio* audio = nullptr;
    platform::RecordingSystem device_system;
    std::vector<std::string> console, errors;

private:
    std::optional<platform::FakeHttpClient::Answer> route(const platform::HttpRequest& r) {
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

    std::map<std::string, std::deque<platform::FakeHttpClient::Answer>> answers_;
    engine::ConsoleSink old_sink_;
};

}  // namespace wz::app::testing
