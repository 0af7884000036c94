/*
 * Checks, for moments across one round, which posting phase posting_moment reports, when the reply
 * may leave and how much answer time is then left. Each row is an offset into the same round,
 * added to its start before the call and taken off the result again.
 */
#include "server/core/words/posting_window.h"

#include <gtest/gtest.h>

namespace wz::server {
namespace {

TEST(PostingWindow, PhasesAndWhenTheAnswerLeaves) {
    // 60 s of play, 10 s of answers, 10 s of results.
    const RoundClock clock(StageLengths{60'000, 10'000, 10'000});
    const std::int64_t round = 21'000'000;
    const std::int64_t start = clock.round_start_ms(round);
    const PostingRules usual{.early_ms = 2000, .window_ms = 2000};
    struct Row {
        const char* name;
        PostingRules rules;
        std::int64_t at;  // ms into the round
        PostingPhase phase;
        std::int64_t reply_at;  // ms into the round
        std::int64_t left_at_reply;
    };
    // A held reply leaves at the end of play plus window_ms, but no later than the end of answers:
    // 60,000 + 2000 = 62,000, which leaves 70,000 - 62,000 = 8000. With a 60,000 window the sum of
    // 120,000 is cut to 70,000 and leaves 0. Once that moment has passed, the reply time is the
    // time of asking.
    const Row rows[] = {
        {"early in play", usual, 1000, PostingPhase::play, 1000, 0},
        {"just before the last moments", usual, 57'999, PostingPhase::play, 57'999, 0},
        {"last moments of play wait for the close", usual, 58'000, PostingPhase::window, 62'000, 8000},
        {"end of play", usual, 60'000, PostingPhase::window, 62'000, 8000},
        {"last ms of the window", usual, 61'999, PostingPhase::window, 62'000, 8000},
        {"the window closed", usual, 62'000, PostingPhase::late, 62'000, 8000},
        {"last ms of answers", usual, 69'999, PostingPhase::late, 69'999, 1},
        {"results", usual, 70'000, PostingPhase::results, 70'000, 0},
        {"last ms of the round", usual, 79'999, PostingPhase::results, 79'999, 0},
        {"a window longer than the stage ends with it", {2000, 60'000}, 69'999, PostingPhase::window, 70'000, 0},
        {"no window: last moments wait for the end of play", {2000, 0}, 59'000, PostingPhase::window, 60'000, 10'000},
        {"no window: answered at once after play", {2000, 0}, 60'000, PostingPhase::late, 60'000, 10'000},
    };
    for (const auto& row : rows) {
        const auto p = posting_moment(clock, row.rules, start + row.at);
        EXPECT_EQ(p.phase, row.phase) << row.name;
        EXPECT_EQ(p.round, round) << row.name;
        // During play only the phase and round are checked; the last two columns of those rows are
        // fillers.
        if (p.phase == PostingPhase::play) continue;
        EXPECT_EQ(p.reply_at_ms - start, row.reply_at) << row.name;
        EXPECT_EQ(p.ms_left_at_reply, row.left_at_reply) << row.name;
    }
}

}  // namespace
}  // namespace wz::server
