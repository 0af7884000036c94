#pragma once
// The headless engine every test that needs one starts: offscreen, on the
// given device and clock. `HeadlessEngineTest` adds a manual clock and
// touches that go through real routing, one frame per step.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/engine/engine.h"
#include "client/platform/clock.h"
#include "client/platform/device.h"

namespace wz::testing {

// Null (with a test failure) when the engine cannot start.
inline std::unique_ptr<engine::Engine> make_headless_engine(const platform::DeviceInfo& device, platform::Clock& clock,
                                                            std::string script = {}) {
    engine::EngineOptions o;
    o.device = device;
    o.headless = true;
    o.clock = &clock;
    o.script = std::move(script);
    auto made = engine::Engine::create(std::move(o));
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.ok() ? std::move(made.value()) : nullptr;
}

inline std::unique_ptr<engine::Engine> make_headless_engine(const std::string& profile, platform::Clock& clock,
                                                            std::string script = {}) {
    auto device = platform::device_profile(profile);
    EXPECT_TRUE(device.ok()) << profile;
    if (!device.ok()) return nullptr;
    return make_headless_engine(*device, clock, std::move(script));
}

struct HeadlessEngineTest : ::testing::Test {
    platform::ManualClock clock{1760000000};
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        engine = make_headless_engine("phone-small", clock);
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override { engine.reset(); }

    engine::Group& stage() { return engine->stage(); }
    void frames(double ms) { engine->step(ms); }
    void touch(engine::TouchPhase phase, double x, double y) {
        engine->push_touch(phase, x, y);
        engine->step(engine::Engine::kFrameMs);
    }
    void tap(double x, double y) {
        touch(engine::TouchPhase::began, x, y);
        touch(engine::TouchPhase::ended, x, y);
    }
    // A straight drag in `steps` moves of one frame each.
    void drag(double x0, double y0, double x1, double y1, int steps) {
        touch(engine::TouchPhase::began, x0, y0);
        for (int i = 1; i <= steps; ++i)
            touch(engine::TouchPhase::moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
};

}  // namespace wz::testing
