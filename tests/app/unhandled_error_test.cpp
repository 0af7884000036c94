/*
 * Lets timers throw inside a headless engine and checks that each error becomes an alert while the
 * engine goes on running. The recorder stands in for the system, so a request to exit is stored as
 * a code and the test continues.
 */
#include "client/app/unhandled_error.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "client/engine/engine.h"
#include "client/engine/widgets/alert.h"
#include "client/platform/fakes/recording_system.h"

namespace wz::app {
namespace {

using engine::Alert;
using engine::Engine;
using engine::TouchPhase;

// The engine is declared last and so destroyed first, while the clock and recorder it uses still
// exist.
struct UnhandledError : ::testing::Test {
    platform::ManualClock clock{1760000000};
    platform::RecordingSystem system;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        engine::EngineOptions o;
        o.device = platform::device_profile("phone-small").value();
        o.headless = true;
        o.clock = &clock;
        auto made = Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
        install_unhandled_error_handler(*engine, system);
    }

    std::vector<Alert*> alerts() {
        std::vector<Alert*> out;
        // Skips alerts that are already on their way out, since a closed one can remain among the
        // overlay's children.
        for (const auto& n : engine->overlay().children())
            if (auto* a = dynamic_cast<Alert*>(n.get()); a && !a->removing()) out.push_back(a);
        return out;
    }

    // Both touches are queued first; the step then handles them.
    void tap(engine::Point p) {
        engine->push_touch(TouchPhase::began, p.x, p.y);
        engine->push_touch(TouchPhase::ended, p.x, p.y);
        engine->step(50);
    }
};

TEST_F(UnhandledError, EachErrorGetsAnAlertAndOnlyCloseExits) {
    int later = 0;
    // Both failures fall inside one step of 100, so the second shows that the first did not stop
    // the timers.
    engine->after(10, [] { throw std::runtime_error("boom in a timer"); });
    engine->after(20, [] { throw std::runtime_error("second boom"); });
    engine->after(500, [&] { ++later; });
    engine->step(100);

    auto shown = alerts();
    ASSERT_EQ(shown.size(), 2u);
    for (Alert* a : shown) {
        EXPECT_EQ(a->title(), "Wyrazomat");
        EXPECT_EQ(a->message(), "Wystąpił nieoczekiwany błąd. Aplikacja musi zostać zamknięta.");
        EXPECT_EQ(a->buttons(), std::vector<std::string>{"Zamknij"});
    }
    EXPECT_FALSE(system.exit_code().has_value());

    // The app keeps running behind the alerts.
    engine->step(600);
    // 700 ms have passed in total, beyond the 500 ms timer.
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(system.exit_code().has_value());

    // A tap beside the button does nothing; on "Zamknij" the app asks to exit.
    tap({10, 10});
    EXPECT_FALSE(system.exit_code().has_value());
    ASSERT_EQ(alerts().size(), 2u);
    // The last child is the one in front, so it gets the tap. The point lies at mid-width, 10
    // above the bottom edge, where the button is.
    const engine::Bounds box = alerts().back()->box();
    tap({box.x + box.w / 2, box.bottom() - 10});
    EXPECT_EQ(system.exit_code(), 1);
    // Closing one alert leaves the other open.
    EXPECT_EQ(alerts().size(), 1u);
}

}  // namespace
}  // namespace wz::app
