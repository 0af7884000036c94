#pragma once
// A headless engine on a manual clock, for driving widgets through real
// touch routing and frames.
#include <memory>

#include <gtest/gtest.h>

#include "client/engine/engine.h"

namespace wz::engine::testing {

struct HeadlessEngine : ::testing::Test {
    platform::ManualClock clock{1760000000};
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        EngineOptions o;
        o.device = platform::device_profile("phone-small").value();
        o.headless = true;
        o.clock = &clock;
        auto made = Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
    }
    void TearDown() override { engine.reset(); }

    Group& stage() { return engine->stage(); }
    void frames(double ms) { engine->step(ms); }
    void touch(TouchPhase phase, double x, double y) {
        engine->push_touch(phase, x, y);
        engine->step(Engine::kFrameMs);
    }
    void tap(double x, double y) {
        touch(TouchPhase::began, x, y);
        touch(TouchPhase::ended, x, y);
    }
    // A straight drag in `steps` moves of one frame each.
    void drag(double x0, double y0, double x1, double y1, int steps) {
        touch(TouchPhase::began, x0, y0);
        for (int i = 1; i <= steps; ++i)
            touch(TouchPhase::moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
};

}  // namespace wz::engine::testing
