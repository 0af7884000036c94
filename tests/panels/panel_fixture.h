#pragma once
// The lobby panels on a headless engine with the manual clock, the app's
// settings store on memory backends and the fake transport behind the api
// factory. The panel lives in a plain "home" scene, and the scenes it opens
// are empty stand-ins, so a test reads where a button led from the current
// scene. The session's token is fresh, so token checks pass at once unless
// a test makes it stale.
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
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/engine/scene.h"
#include "client/engine/text.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_audio.h"

namespace wz::app::testing {

// The first node with this name under `root`, depth first.
template <typename T = engine::Node>
T* find_named(engine::Node& root, std::string_view name) {
    if (root.name() == name) return static_cast<T*>(&root);
    if (!root.is_group()) return nullptr;
    for (const auto& c : static_cast<engine::Group&>(root).children())
        if (T* found = find_named<T>(*c, name)) return found;
    return nullptr;
}

// Centre of a node on the stage.
inline engine::Point centre_of(const engine::Node& n) {
    const auto b = n.world_bounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
}

inline const char* const kTargetScenes[] = {"login", "classic/rank", "classic/game", "royale/rank", "royale/game"};

class PanelTest : public ::testing::Test {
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
        auto recording = std::make_unique<platform::RecordingAudio>();
        audio = recording.get();
        SoundsHome sounds_home;
        sounds_home.settings = &settings();
        sounds_home.resources_dir = "/res";
        install_sounds(std::move(recording), std::make_unique<platform::NoHaptics>(), std::move(sounds_home));
        sounds().init();

        engine::EngineOptions o;
        o.device = platform::device_profile("phone-small").value();
        o.headless = true;
        o.clock = &clock;
        auto made = engine::Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
        engine->add_network_poll([this] { http.poll(); });
        http.set_handler([this](const platform::HttpRequest& r) { return route(r); });
        ApiSetup setup;
        setup.legacy_url = "https://127.0.0.1:9";
        setup.royale_url = "https://127.0.0.1:10/";
        setup.client_id = "0123456789abcdef01234567";
        install_api(http, *engine, WZ_RESOURCES_DIR, setup);

        auto& scenes = engine->scenes();
        scenes.register_scene("home", [] { return std::make_unique<engine::Scene>(); });
        for (const char* id : kTargetScenes)
            scenes.register_scene(id, [] { return std::make_unique<engine::Scene>(); });
        scenes.go_to("home");
        frames(50);
        panel_group = &scenes.current()->view().add<engine::Group>();
        panel_group->set_position(16, 80);
        dialogs = &scenes.current()->view().add<engine::Group>();

        settings().session.updateToken("token-1", "jwt-1", 30 * 24 * 3600, "7");
        audio->clear_calls();
    }
    void TearDown() override {
        engine.reset();
        reset_api();
        reset_screen();
        reset_sounds();
        reset_settings();
        engine::set_console_sink(old_sink_);
    }

    // Scripts the answers to requests whose address holds `piece`; the last
    // one repeats. Requests nothing answers hang.
    void serve(const std::string& piece, int status, const nlohmann::json& body) {
        platform::HttpResponse r;
        r.status = status;
        r.body = body.dump();
        answers_[piece].push_back(r);
    }
    void serve_failure(const std::string& piece) {
        platform::HttpResponse r;
        r.error = "Connection refused";
        answers_[piece].push_back(r);
    }
    void clear_answers() { answers_.clear(); }
    int sent(const std::string& piece) const {
        int n = 0;
        for (const auto& r : http.requests())
            if (r.request.url.find(piece) != std::string::npos) ++n;
        return n;
    }
    std::string last_url(const std::string& piece) const {
        for (auto it = http.requests().rbegin(); it != http.requests().rend(); ++it)
            if (it->request.url.find(piece) != std::string::npos) return it->request.url;
        return {};
    }

    void signInByEmail() { settings().session.setEmailAccount("ala@example.com", "sekret12"); }
    // A token past its time: the next check signs in again, against the fake server.
    void staleToken() { settings().session.updateToken("token-1", "jwt-1", -60, "7"); }

    void frames(double ms) { engine->step(ms); }
    std::string current() const { return engine->scenes().current_id(); }
    std::int64_t now() const { return clock.wall_seconds(); }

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
    // The text of the named node under the panel's group.
    std::string text_of(std::string_view name) {
        auto* n = find_named(*panel_group, name);
        return n && n->text() ? *n->text() : "<no " + std::string(name) + ">";
    }
    // Whether an error dialog is up in the dialogs group.
    bool dialog_shown() const { return dialogs->size() > 0; }

    platform::ManualClock clock{1'760'000'000};
    platform::FakeHttpClient http;
    std::unique_ptr<engine::Engine> engine;
    platform::RecordingAudio* audio = nullptr;
    engine::Group* panel_group = nullptr;
    engine::Group* dialogs = nullptr;
    std::vector<std::string> console;
    // Every request's address with the wall second it went out.
    std::vector<std::pair<std::string, std::int64_t>> request_log;

private:
    std::optional<platform::FakeHttpClient::Answer> route(const platform::HttpRequest& r) {
        request_log.push_back({r.url, clock.wall_seconds()});
        for (auto& [piece, queue] : answers_) {
            if (r.url.find(piece) == std::string::npos || queue.empty()) continue;
            platform::FakeHttpClient::Answer a{queue.front(), 0};
            if (queue.size() > 1) queue.pop_front();
            return a;
        }
        platform::FakeHttpClient::Answer hang;
        hang.delay_polls = platform::FakeHttpClient::kNever;
        return hang;
    }

    std::map<std::string, std::deque<platform::HttpResponse>> answers_;
    engine::ConsoleSink old_sink_;
};

}  // namespace wz::app::testing
