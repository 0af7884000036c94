/*
 * Pins how a time in milliseconds maps to a round number, a stage and the time left in both. Round
 * 0 starts at time 0 and rounds follow each other without gaps, also backwards into negative
 * numbers. Each stage includes its first millisecond and excludes its end, so the rows sit on both
 * sides of each boundary.
 */
#include "server/core/words/round_clock.h"

#include <gtest/gtest.h>

namespace wz::server {
namespace {

TEST(RoundClock, StagesAtTheirBoundaries) {
    const RoundClock clock(StageLengths{.game_ms = 120'000, .answers_ms = 15'000, .results_ms = 15'000});
    ASSERT_EQ(clock.round_length_ms(), 150'000);
    struct Row {
        const char* name;
        std::int64_t now;
        std::int64_t round;
        std::string_view stage;
        std::int64_t left_in_stage;
        std::int64_t left_in_round;
    };
    // Integer division drops the remainder, so r is the last multiple of 150'000 at or before that
    // time: 11'773'333 rounds, or 1'765'999'950'000.
    const std::int64_t r = 1'766'000'000'000 / 150'000 * 150'000;  // a round start in December 2025
    const std::int64_t n = r / 150'000;
    // The rows before time 0 need division that rounds down. Plain C++ division gives -1 / 150'000
    // = 0, which would put the last millisecond of round -1 into round 0. The time left is at
    // least 1, since at 0 the next stage has already begun.
    const Row rows[] = {
        {"epoch", 0, 0, kStageGame, 120'000, 150'000},
        {"round start", r, n, kStageGame, 120'000, 150'000},
        {"last ms of play", r + 119'999, n, kStageGame, 1, 30'001},
        {"answers begin", r + 120'000, n, kStageAnswers, 15'000, 30'000},
        {"last ms of answers", r + 134'999, n, kStageAnswers, 1, 15'001},
        {"results begin", r + 135'000, n, kStageResults, 15'000, 15'000},
        {"last ms of the round", r + 149'999, n, kStageResults, 1, 1},
        {"next round", r + 150'000, n + 1, kStageGame, 120'000, 150'000},
        {"before the epoch", -1, -1, kStageResults, 1, 1},
        {"one round before the epoch", -150'000, -1, kStageGame, 120'000, 150'000},
    };
    for (const auto& row : rows) {
        const RoundMoment m = clock.at(row.now);
        EXPECT_EQ(m.round_number, row.round) << row.name;
        EXPECT_EQ(m.stage, row.stage) << row.name;
        EXPECT_EQ(m.ms_left_in_stage, row.left_in_stage) << row.name;
        EXPECT_EQ(m.ms_left_in_round, row.left_in_round) << row.name;
        EXPECT_EQ(m.round_start_ms, clock.round_start_ms(row.round)) << row.name;
        // Time elapsed plus time left must make one whole round, for negative times too.
        EXPECT_EQ(row.now - m.round_start_ms + m.ms_left_in_round, 150'000) << row.name;
    }
}

TEST(RoundClock, ShortStagesForTestsAndDefaults) {
    const RoundClock fast(StageLengths{.game_ms = 3, .answers_ms = 2, .results_ms = 1});
    // One entry per millisecond of a 6 ms round: t = 7 is in round 1 at entry 1, still in play.
    // Two full rounds show that the pattern repeats.
    const std::string_view stages[] = {kStageGame, kStageGame, kStageGame, kStageAnswers, kStageAnswers, kStageResults};
    for (int t = 0; t < 12; ++t) {
        EXPECT_EQ(fast.at(t).stage, stages[t % 6]) << t;
        EXPECT_EQ(fast.at(t).round_number, t / 6) << t;
    }
    const StageLengths defaults;
    EXPECT_EQ(defaults.game_ms, 120'000);
    EXPECT_EQ(defaults.answers_ms, 15'000);
    EXPECT_EQ(defaults.results_ms, 15'000);
}

TEST(RoundClock, ValidateRejectsEmptyAndAbsurdStages) {
    // Empty braces give the default lengths, which must be valid themselves.
    EXPECT_TRUE(validate({}).ok());
    EXPECT_TRUE(validate({1, 1, 1}).ok());
    // Each row has one bad stage beside two good ones, so each field is checked separately. The
    // last is one millisecond more than 24 hours.
    const StageLengths bad[] = {{0, 15'000, 15'000}, {120'000, -5, 15'000}, {120'000, 15'000, 0},
                                {86'400'001, 1, 1}};
    for (const auto& l : bad) {
        const auto status = validate(l);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().message.find("stage length"), std::string::npos);
    }
}

}  // namespace
}  // namespace wz::server
