#pragma once
// Server clients on the app harness with the fake transport: answers arrive
// in the engine's network step, so stepping the clock orders answers against
// the hedge timer the way a device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/app/api/apiEvent.h"
#include "client/app/helpers/settings.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {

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
    void run_ms(double ms) { engine->step(ms); }
    int lines(const std::string& text) const {
        return static_cast<int>(std::count(console.begin(), console.end(), text));
    }

    Settings* store = nullptr;
    std::vector<ApiEvent> events;
    std::vector<std::int64_t> event_ms;
};

}  // namespace wz::app::testing
