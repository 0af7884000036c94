// The Mini Four clock on the manual clock: the shrinking limit, the time-out
// on the first tick past the limit, elapsed time read from the clock, the
// arc, and the points per word.
#include "client/app/controls/miniFour/timer.h"

#include <gtest/gtest.h>

#include <limits>

#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "tests/support/app_harness.h"

namespace wz::app::miniFour {
namespace {

class TimerTest : public testing::AppHarness {
protected:
    Timer& make() {
        // The callback keeps the clock's time along with the count, so a test can tell how late
        // the time-out came as well as how often.
        return Timer::create(*engine, root(), 160, 200, [this] {
            ++timeouts;
            timeout_at = clock.monotonic_ms();
        });
    }
    int timeouts = 0;
    std::int64_t timeout_at = -1;
};

TEST_F(TimerTest, StartLowersTheLimitEveryTenthWordDownTo5000) {
    struct Row {
        const char* name;
        std::int64_t words, limit, expected;
    };
    // start() takes 1000 ms off when the word count is a multiple of ten, but never goes below
    // 5000. Zero is such a multiple, so a fresh game drops from 15000 to 14000 on its first board.
    const Row rows[] = {
        {"fresh game", 0, 15000, 14000},
        {"between tens", 5, 15000, 15000},
        {"tenth word", 10, 6000, 5000},
        {"at the floor", 10, 5000, 5000},
        {"at the floor, no tenth word", 93, 5000, 5000},
    };
    for (const auto& r : rows) {
        Timer& t = make();
        // Both fields are set before start(), which works out the new limit from them.
        t.wordsCount = r.words;
        t.currentTimeLimit = r.limit;
        t.start();
        EXPECT_EQ(t.currentTimeLimit, r.expected) << r.name;
        t.destroy();
    }
}

TEST_F(TimerTest, TimesOutOnceOnTheFirstTickPastTheLimit) {
    Timer& t = make();
    t.start();
    const std::int64_t start = clock.monotonic_ms();
    ASSERT_EQ(t.startTime, start);
    // An untouched timer starts with a limit of 14000 ms. Reaching the limit exactly is not yet a
    // time-out; the elapsed time has to pass it.
    frames(14000);
    ASSERT_EQ(clock.monotonic_ms() - start, 14000);
    EXPECT_EQ(timeouts, 0) << "still running at 14000 ms";
    EXPECT_TRUE(t.running());

    frames(200);
    EXPECT_EQ(timeouts, 1);
    EXPECT_GT(timeout_at - start, 14000);
    EXPECT_LE(timeout_at - start, 14100 + 17) << "the first tick after the limit";
    EXPECT_FALSE(t.running());
    // A time-out also empties the arc.
    EXPECT_TRUE(t.arc().points().empty());
    frames(5000);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(TimerTest, ElapsedTimeComesFromTheClockNotFromTicks) {
    Timer& t = make();
    t.start();
    // 300 ms of frames and a jump of 14000 make 14300 ms, past the limit. A timer that added up
    // its ticks would see only a few of them and keep running.
    frames(300);
    // One late frame after a long stall: the board's time is over at its first tick.
    clock.advance_ms(14000);
    engine->run_frame();
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(t.running());
}

TEST_F(TimerTest, ArcShrinksCounterClockwiseFromTheTop) {
    Timer& t = make();
    t.start();
    const auto& full = t.arc().points();
    // A hundred segments need 101 points, the last closing the circle on the first.
    ASSERT_EQ(full.size(), 101u) << "100 segments";
    EXPECT_NEAR(full.front().x, 0, 1e-9);
    EXPECT_NEAR(full.front().y, -60, 1e-9);
    EXPECT_NEAR(full.back().y, -60, 1e-9) << "a full circle at the start";

    frames(7000);  // half of 14000, give or take one tick
    const auto& half = t.arc().points();
    ASSERT_EQ(half.size(), 101u);
    // The end may be one tick off. A slip of 100 ms is 1/140 of the circle, about 2.6 degrees,
    // which moves the end of a 60-point radius about 2.7 sideways and hardly at all in height;
    // hence 3 for x and 1 for y.
    EXPECT_NEAR(half.back().x, 0, 3);
    EXPECT_NEAR(half.back().y, 60, 1) << "half the circle left";
    // Point 50 is the middle of the arc. On the left half it lies near (-60, 0); an arc drawn the
    // other way would put it near x = 60.
    EXPECT_LT(half[50].x, -55) << "counter-clockwise: through the left side";
}

TEST_F(TimerTest, PointsPerWord) {
    // The pairs stand at both sides of each early step: word 16 still gives 1 point and word 17
    // gives 2.
    const std::pair<std::int64_t, std::int64_t> rows[] = {
        {1, 1}, {16, 1}, {17, 2}, {25, 2}, {26, 3}, {32, 3}, {33, 4}, {100, 78},
    };
    for (auto [n, points] : rows) EXPECT_EQ(points_for_word(n), points) << "word " << n;
    // The points grow so fast that word 2000 exceeds 64 bits, so the result is held at the maximum
    // instead of overflowing.
    EXPECT_EQ(points_for_word(2000), std::numeric_limits<std::int64_t>::max()) << "saturates";
}

TEST_F(TimerTest, TotalsAndScoreText) {
    Timer& t = make();
    // Running totals, not points per word. Twenty words give 16 * 1 + 4 * 2 = 24. The word counter
    // carries over from row to row, so each row adds only the missing words.
    const std::pair<int, std::int64_t> totals[] = {{10, 10}, {20, 24}, {50, 156}, {100, 1743}};
    int words = 0;
    for (auto [upto, total] : totals) {
        while (words < upto) t.incrementResult(), ++words;
        EXPECT_EQ(t.getResult(), total) << "after " << upto << " words";
    }
    EXPECT_EQ(t.wordsCount, 100);
    EXPECT_EQ(*t.score().text(), "1.7k");

    // The limit is put at its floor to show that resetResult() restores it too. Only from 15000
    // does the next start() arrive at 14000.
    t.currentTimeLimit = 5000;
    t.resetResult();
    EXPECT_EQ(t.getResult(), 0);
    EXPECT_EQ(t.wordsCount, 0);
    EXPECT_EQ(*t.score().text(), "0");
    t.start();
    EXPECT_EQ(t.currentTimeLimit, 14000) << "a fresh game's first board";
}

}  // namespace
}  // namespace wz::app::miniFour
