#pragma once
// Server clients on the app harness with the fake transport: answers arrive
// in the engine's network step, so stepping the clock orders answers against
// the hedge timer the way a device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/api/apiEvent.h"
#include "client/app/helpers/settings.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {

// A decoder's outcome without its value, so decoders of different results share a table.
template <class T>
wz::Status status_of(const wz::Result<T>& r) {
    if (r.ok()) return wz::success();
    return r.error();
}

// A decoder over one good answer: each of its fields, missing or of another
// type, must be an error naming it; a field nobody reads must not matter.
struct DecoderCase {
    const char* endpoint;
    std::function<wz::Status(const nlohmann::json&)> decode;
    nlohmann::json good;
};

inline void expect_required_fields(const std::vector<DecoderCase>& cases, const std::string& unknown_key) {
    using nlohmann::json;
    for (const auto& e : cases) {
        SCOPED_TRACE(e.endpoint);
        json extra = e.good;
        extra[unknown_key] = {{"nested", true}};
        EXPECT_TRUE(e.decode(extra).ok());
        for (const auto& [key, value] : e.good.items()) {
            json missing = e.good;
            missing.erase(key);
            auto got = e.decode(missing);
            ASSERT_FALSE(got.ok()) << key;
            EXPECT_EQ(got.error().message, key + ": missing");
            json mistyped = e.good;
            mistyped[key] = value.is_array() || value.is_object() ? json("x") : json::object();
            got = e.decode(mistyped);
            ASSERT_FALSE(got.ok()) << key;
            EXPECT_EQ(got.error().message.rfind(key + ": expected ", 0), 0u) << got.error().message;
        }
    }
}

inline int polls_for(double ms) { return static_cast<int>(ms * 60 / 1000); }

class ApiTest : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        store = &settings();
        engine->add_network_poll([this] { http.poll(); }, engine::Lifetime::app());
    }

    ApiListener recorder() {
        return [this](const ApiEvent& e) {
            events.push_back(e);
            event_ms.push_back(clock.monotonic_ms());
        };
    }
    // A game client's listener: each event kept whole in `into`, and as an ApiEvent in `events`.
    template <class Event>
    std::function<void(const Event&)> recorder(std::vector<Event>& into) {
        return [this, &into](const Event& e) {
            into.push_back(e);
            recorder()(e);
        };
    }
    void run_ms(double ms) { engine->step(ms); }
    int lines(const std::string& text) const {
        return static_cast<int>(std::count(console.begin(), console.end(), text));
    }

    Settings* store = nullptr;
    std::vector<ApiEvent> events;
    std::vector<std::int64_t> event_ms;
};

}  // namespace wz::app::testing
