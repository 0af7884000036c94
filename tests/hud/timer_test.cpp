// The clock format and the round timer's stages on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/app/controls/classic/timer.h"
#include "client/engine/text.h"
#include "tests/support/app_harness.h"

namespace wz::app::classic {
namespace {

// Checks the clock text, then the round timer's countdown, blinking and stage ends on a clock the
// tests move by hand. setTime() fixes an end on the wall clock, one second later than the given
// length, and ticks derive the remaining time from it, so skipped frames cost no accuracy. When a
// stage ends the listener is called once and may start the next stage from inside that call.
// Frames must run for a tick to notice that the clock has moved.
TEST(FormatClock, Table) {
    const struct {
        std::int64_t seconds;
        const char* shown;
    } rows[] = {
        {-5, "0:00"}, {0, "0:00"},    {9, "0:09"},     {10, "0:10"},     {59, "0:59"},
        {60, "1:00"}, {65, "1:05"},   {179, "2:59"},   {180, "3:00"},    {754, "12:34"},
        {3600, "60:00"},
    };
    // Negative input is clamped to 0:00, seconds are padded to two digits, and minutes are not
    // split into hours: 754 is 12 * 60 + 34, and 3600 stays 60:00.
    for (const auto& row : rows) EXPECT_EQ(format_clock(row.seconds), row.shown) << row.seconds << " s";
}

class TimerTest : public testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        timer = &Timer::create(*engine, root());
        timer->set_position(300, 10);
        timer->setListener([this](Stage stage) {
            // Logged before on_end runs, so the entry is there even when on_end starts another
            // stage.
            ends.emplace_back(stage, clock.wall_seconds());
            // Calling an empty std::function throws, and most tests leave on_end unset.
            if (on_end) on_end(stage);
        });
    }
    std::string shown() const { return *timer->label().text(); }
    engine::Color colour() const { return timer->label().color(); }
    static engine::Color normal() { return skin().classicGame.textTimer.getTextColor(); }
    static engine::Color blink() { return skin().classicGame.textTimer.blink.getTextColor(); }
    // Runs frames until the manual clock reads `ms` since the test began.
    void until(std::int64_t ms) { frames(static_cast<double>(ms - clock.monotonic_ms())); }

    Timer* timer = nullptr;
    std::vector<std::pair<Stage, std::int64_t>> ends;  // stage, wall second of the call
    std::function<void(Stage)> on_end;
};

TEST_F(TimerTest, GameStageCountsDownBlinksAndEndsOnce) {
    // A timer without a stage reads as long over, so a caller testing for a very negative time
    // cannot tell the two apart.
    EXPECT_LT(timer->getTime(), -1'000'000'000) << "no stage yet";
    EXPECT_DOUBLE_EQ(timer->alpha(), 0) << "invisible until the first game stage";

    const std::int64_t start = clock.wall_seconds();
    timer->setTime(Stage::game, 75);
    EXPECT_EQ(shown(), "1:15") << "shown at once";
    // The end is 75 + 1 seconds away. The label is first written with the plain 75 and moves to 76
    // on a later tick.
    EXPECT_EQ(timer->getTime(), 76);
    EXPECT_EQ(timer->getCurrrentStage(), Stage::game);
    frames(500);
    EXPECT_DOUBLE_EQ(timer->alpha(), 1);
    EXPECT_EQ(shown(), "1:16") << "the extra second shows until the wall clock moves";

    // The samples sit just before and just after a whole second. At 65 s the rest is 76 - 65 = 11,
    // at 66 s it is 10, where blinking starts.
    until(65'950);
    EXPECT_EQ(shown(), "0:11");
    EXPECT_FALSE(timer->blinking());
    EXPECT_EQ(colour(), normal());
    until(66'150);
    EXPECT_EQ(shown(), "0:10");
    EXPECT_TRUE(timer->blinking());
    EXPECT_EQ(colour(), blink());
    EXPECT_GT(timer->label().alpha(), 0.9) << "a blink starts opaque";
    frames(1000);
    EXPECT_LT(timer->label().alpha(), 0.1) << "and is faded out halfway through its 2 s";

    until(75'950);
    EXPECT_TRUE(ends.empty());
    until(76'150);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::make_pair(Stage::game, start + 76)) << "at the first tick reaching the end";
    EXPECT_EQ(shown(), "0:00");
    EXPECT_FALSE(timer->blinking());
    EXPECT_DOUBLE_EQ(timer->label().alpha(), 1);
    EXPECT_EQ(colour(), blink()) << "the blink colour stays after the game stage";
    frames(5000);
    EXPECT_EQ(ends.size(), 1u) << "one call per stage end";
    // The time goes on below zero after the end, 76 - 81 = -5, while the label stays at 0:00.
    EXPECT_EQ(timer->getTime(), -5);
}

TEST_F(TimerTest, LaterStagesDoNotBlinkAndTheNextGameResetsTheColour) {
    // The owner starts each stage from the listener, as the round scenes do.
    on_end = [this](Stage stage) {
        if (stage == Stage::game) timer->setTime(Stage::answers, 12);
        if (stage == Stage::answers) timer->setTime(Stage::results, 8);
    };
    timer->setTime(Stage::game, 3);
    // The 3 s stage ends at 3 + 1 = 4 s.
    until(4'150);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(timer->getCurrrentStage(), Stage::answers);
    EXPECT_EQ(shown(), "0:13") << "the new stage counts (end = 4 + 1 + 12), not the ended one's 0:00";

    until(17'150);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].first, Stage::answers);
    EXPECT_EQ(timer->getCurrrentStage(), Stage::results);
    // Results end at 17 + 1 + 8 = 26 s and the clock is now at 22, well inside the range where a
    // game stage would blink.
    frames(5000);
    EXPECT_FALSE(timer->blinking()) << "results: 4 s left";
    EXPECT_DOUBLE_EQ(timer->label().alpha(), 1);
    EXPECT_EQ(colour(), blink()) << "kept through answers and results";

    timer->setTime(Stage::game, 90);
    EXPECT_EQ(colour(), normal());
}

TEST_F(TimerTest, AnswersStageNeverBlinks) {
    timer->setTime(Stage::answers, 12);
    // The end is 13 s away, so the loop sees 12 down to 1 and passes the point where a game stage
    // starts blinking.
    for (int i = 0; i < 12; ++i) {
        frames(1000);
        EXPECT_FALSE(timer->blinking()) << shown();
    }
    EXPECT_EQ(colour(), normal());
}

TEST_F(TimerTest, ClockJumpIsCaughtUpOnTheNextTick) {
    timer->setTime(Stage::game, 75);
    frames(200);
    clock.advance_ms(70'000);  // suspended: no frames ran
    // One frame is enough: 76 - 70 = 6. The value 10 was never shown, yet blinking has started, so
    // it must not depend on hitting 10 exactly.
    frames(engine::Engine::kFrameMs);
    EXPECT_EQ(shown(), "0:06");
    EXPECT_TRUE(timer->blinking());
    EXPECT_TRUE(ends.empty());

    // The clock now lies some 94 s past the end, and that still gives a single call.
    clock.advance_ms(100'000);
    frames(engine::Engine::kFrameMs);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(shown(), "0:00");
    EXPECT_LE(timer->getTime(), -8) << "what a resumed round scene checks to leave";
    frames(1000);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(TimerTest, CancelStopsTheStageAndHideFadesOut) {
    timer->setTime(Stage::game, 2);
    timer->cancel();
    frames(5000);
    EXPECT_TRUE(ends.empty());
    // No tick ran between setTime() and cancel(), so the label keeps its first text and never
    // shows the extra second. The wait above runs past the uncancelled end at 3 s.
    EXPECT_EQ(shown(), "0:02");
    timer->hide();
    frames(500);
    EXPECT_DOUBLE_EQ(timer->alpha(), 0);
}

}  // namespace
}  // namespace wz::app::classic
