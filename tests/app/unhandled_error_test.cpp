/*
 * Checks what happens when an exception escapes from a timer or ticker: the player gets an alert,
 * further errors go to the console, and the app exits when the alert's button is tapped. The
 * fixture installs the handler on a headless engine with a recording system, so an exit request is
 * noted as a code and the test carries on. Tests schedule throwing callbacks, step the engine past
 * their due time, then read the overlay, the captured console lines and the exit code.
 */
#include "client/app/unhandled_error.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "client/app/appServices.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/engine/widgets/alert.h"
#include "client/platform/fakes/recording_system.h"
#include "tests/support/headless_engine.h"

namespace wz::app {
namespace {

using engine::Alert;
using engine::Engine;
using engine::TouchPhase;

// The clock and the system are declared before `services`, so they are destroyed after the engine
// that `services` holds.
struct UnhandledError : ::testing::Test {
    platform::ManualClock clock{1760000000};
    platform::RecordingSystem system;
    AppServices services;  // analytics hears of each failure
    // An alias for the slot inside `services`: filling it in SetUp also gives `services` its
    // engine.
    EngineSlot& engine = services.engine;
    std::vector<std::string> console;
    engine::ConsoleSink previous_sink;

    void SetUp() override {
        engine = wz::testing::make_headless_engine("phone-small", clock);
        ASSERT_NE(engine, nullptr);
        install_unhandled_error_handler(*engine, system);
        // The sink writes into this fixture's own vector, so the earlier sink is kept and put back
        // in TearDown, before the fixture goes away.
        previous_sink = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
    }

    // Alerts already being removed may still hang in the overlay, so they are left out. The
    // pointers belong to the overlay; fetch them again after a step that may close an alert.
    std::vector<Alert*> alerts() {
        std::vector<Alert*> out;
        for (const auto& n : engine->overlay().children())
            if (auto* a = dynamic_cast<Alert*>(n.get()); a && !a->removing()) out.push_back(a);
        return out;
    }

    void TearDown() override { engine::set_console_sink(previous_sink); }

    std::string console_text() const {
        std::string out;
        for (const auto& l : console) out += l + "\n";
        return out;
    }
    bool console_has(const std::string& part) const { return console_text().find(part) != std::string::npos; }

    // Both touches land on one point, and the step then lets the engine act on them before the
    // caller checks the result.
    void tap(engine::Point p) {
        engine->push_touch(TouchPhase::began, p.x, p.y);
        engine->push_touch(TouchPhase::ended, p.x, p.y);
        engine->step(50);
    }
};

TEST_F(UnhandledError, OneAlertAtATimeAndOnlyCloseExits) {
    int later = 0;
    // Both throwing timers fall due within the 100 ms step: the one at 10 ms raises the alert, the
    // one at 20 ms finds it already open.
    engine->after(10, [] { throw std::runtime_error("boom in a timer"); }, engine::Lifetime::app());
    engine->after(20, [] { throw std::runtime_error("second boom"); }, engine::Lifetime::app());
    engine->after(500, [&] { ++later; }, engine::Lifetime::app());
    engine->step(100);

    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u) << "the second error waits behind the first alert";
    EXPECT_EQ(shown[0]->title(), "Wyrazomat");
    EXPECT_EQ(shown[0]->message(), "Wystąpił nieoczekiwany błąd. Aplikacja musi zostać zamknięta.");
    EXPECT_EQ(shown[0]->buttons(), std::vector<std::string>{"Zamknij"});
    // The second error is not lost: it is written to the console with a count of errors since the
    // alert appeared.
    EXPECT_TRUE(console_has("(1 since the alert was shown): second boom")) << console_text();
    EXPECT_FALSE(system.exit_code().has_value());

    // The app keeps running behind the alert.
    engine->step(600);
    // 100 and 600 ms have passed in all, so the timer set for 500 ms must have run behind the
    // alert.
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(system.exit_code().has_value());

    // A tap beside the button does nothing; on "Zamknij" the app asks to exit.
    tap({10, 10});
    EXPECT_FALSE(system.exit_code().has_value());
    ASSERT_EQ(alerts().size(), 1u);
    // The point tapped next is halfway across the box and 10 above its bottom edge, where the
    // alert's one button lies.
    const engine::Bounds box = alerts().back()->box();
    tap({box.x + box.w / 2, box.bottom() - 10});
    EXPECT_EQ(system.exit_code(), 1);
    EXPECT_TRUE(alerts().empty());

    // Once it is closed, the next error gets an alert of its own.
    engine->after(0, [] { throw std::runtime_error("after closing"); }, engine::Lifetime::app());
    engine->step(50);
    EXPECT_EQ(alerts().size(), 1u);
}

// A tick each 100 ms over 5000 ms would throw about 50 times. One tick shows that the ticker is
// dropped after its first throw, not merely that later alerts are held back.
TEST_F(UnhandledError, ATickerThatThrowsShowsOneAlertAndStops) {
    int ticks = 0;
    engine->every(100, [&](int) {
        ++ticks;
        throw std::runtime_error("tick failed");
    }, engine::Lifetime::app());
    engine->step(5000);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace wz::app
