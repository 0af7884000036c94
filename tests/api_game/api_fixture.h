#pragma once
// Server clients on a headless engine with a manual clock and the fake
// transport: answers arrive in the engine's network step, so stepping the
// clock orders answers against the hedge timer the way a device would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/api/apiEvent.h"
#include "client/app/helpers/settings.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/clock.h"
#include "client/platform/device.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"

namespace wz::app::testing {

inline int polls_for(double ms) { return static_cast<int>(ms * 60 / 1000); }

inline platform::HttpResponse answer(int status, std::string body = "{}") {
    platform::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

inline platform::HttpResponse transport_failure(std::string text = "Connection refused") {
    platform::HttpResponse r;
    r.error = std::move(text);
    return r;
}

class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_sink_ = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
        store = std::make_unique<Settings>(SettingsBackends{prefs_, creds_, clock});
        engine::EngineOptions o;
        o.device = platform::device_profile("phone-small").value();
        o.headless = true;
        o.clock = &clock;
        auto made = engine::Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
        engine->add_network_poll([this] { http.poll(); });
    }
    void TearDown() override {
        engine.reset();
        engine::set_console_sink(old_sink_);
    }

    ApiListener recorder() {
        return [this](const ApiEvent& e) {
            events.push_back(e);
            event_ms.push_back(clock.monotonic_ms());
        };
    }
    void run_ms(double ms) { engine->step(ms); }
    int lines(const std::string& text) const {
        return static_cast<int>(std::count(console.begin(), console.end(), text));
    }

    platform::ManualClock clock{1'760'000'000};
    platform::FakeHttpClient http;
    std::unique_ptr<Settings> store;
    std::unique_ptr<engine::Engine> engine;
    std::vector<ApiEvent> events;
    std::vector<std::int64_t> event_ms;
    std::vector<std::string> console;

private:
    platform::MemoryPreferences prefs_;
    platform::MemoryCredentialStore creds_;
    engine::ConsoleSink old_sink_;
};

}  // namespace wz::app::testing
