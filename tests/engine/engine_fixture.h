/*
 * Gives each test a running engine and gathers its unhandled errors and console lines in vectors
 * the test can read. A test may call start() again to go on with a new engine on another device.
 * The probe scene writes to a log owned by the test, so several scenes can share one ordered
 * record.
 */
#pragma once
// A headless engine on a manual clock, and a probe scene that logs its
// notifications, for the engine tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/clock.h"
#include "client/platform/device.h"
#include "tests/support/headless_engine.h"

namespace wz::engine::testing {

inline wz::platform::DeviceInfo profile(const std::string& name) {
    auto d = wz::platform::device_profile(name);
    EXPECT_TRUE(d.ok()) << name;
    return d.value();
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { start("phone-small"); }
    void TearDown() override {
        // The engine goes first, while the vectors its callbacks write to are still alive. The
        // console sink is global and captures this fixture, so it must not outlast it.
        engine.reset();
        set_console_sink({});
    }

    void start(const std::string& device, std::string script = {}) {
        // The old engine was built on the old clock, so it has to go before the clock is replaced.
        // The errors and console vectors are not emptied and carry over from one engine to the
        // next.
        engine.reset();
        clock = std::make_unique<wz::platform::ManualClock>(1'700'000'000);
        engine = wz::testing::make_headless_engine(profile(device), *clock, std::move(script));
        ASSERT_NE(engine, nullptr);
        engine->set_unhandled_error_handler(
            [this](const std::string& m, const std::string& where) { errors.push_back(m + " @ " + where); });
        set_console_sink([this](std::string_view l) { console.emplace_back(l); });
    }

    std::unique_ptr<wz::platform::ManualClock> clock;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> errors;
    std::vector<std::string> console;
};

// Logs "<id>:<notification>" into a shared log.
class ProbeScene : public Scene {
public:
    // The log is held by reference and must outlive the scene.
    explicit ProbeScene(std::vector<std::string>& log, bool handles_back = true)
        : log_(log), handles_back_(handles_back) {}

    void create(const SceneParams& p) override { note("create" + params(p)); ++created; }
    void show(Phase ph, const SceneParams& p) override { note(std::string("show ") + name(ph) + params(p)); }
    void hide(Phase ph) override { note(std::string("hide ") + name(ph)); }
    void destroy() override { note("destroy"); }
    bool on_back_button() override {
        note("back");
        if (on_back) on_back();
        return handles_back_;
    }
    void on_suspend() override { note("suspend"); }
    void on_resume() override { note("resume"); }

    int created = 0;
    std::function<void()> on_back;

private:
    static const char* name(Phase p) { return p == Phase::will ? "will" : "did"; }
    static std::string params(const SceneParams& p) {
        // Missing or empty parameters add nothing, as in "a:create"; others follow as JSON, as in
        // "a:create {"n":1}".
        return p.is_object() && !p.empty() ? " " + p.dump() : std::string();
    }
    void note(const std::string& what) { log_.push_back(id() + ":" + what); }

    std::vector<std::string>& log_;
    bool handles_back_;
};

}  // namespace wz::engine::testing
