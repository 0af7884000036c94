/*
 * Maps a wall time to its round and stage by integer arithmetic on the three stage lengths. The
 * constructor sums the lengths once and nothing changes afterwards, so at() depends only on its
 * argument.
 */
#include "server/core/words/round_clock.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace wz::server {

wz::Status validate(const StageLengths& l) {
    // The limit of a day for each stage also keeps the sum of the three far from overflow.
    const auto bad = [](std::int64_t v) { return v < 1 || v > 86'400'000; };
    if (bad(l.game_ms)) return wz::failure("game stage length must be 1..86400000 ms, got " + std::to_string(l.game_ms));
    if (bad(l.answers_ms)) return wz::failure("answers stage length must be 1..86400000 ms, got " + std::to_string(l.answers_ms));
    if (bad(l.results_ms)) return wz::failure("results stage length must be 1..86400000 ms, got " + std::to_string(l.results_ms));
    return wz::success();
}

RoundClock::RoundClock(StageLengths lengths) : lengths_(lengths) {
    assert(validate(lengths).ok() && "RoundClock: check the stage lengths with validate() first");
    // Without asserts a bad length must still not divide by zero.
    lengths_.game_ms = std::max<std::int64_t>(1, lengths_.game_ms);
    lengths_.answers_ms = std::max<std::int64_t>(1, lengths_.answers_ms);
    lengths_.results_ms = std::max<std::int64_t>(1, lengths_.results_ms);
    // Summed after the lower bounds are applied, so the divisor in at() is at least 3.
    length_ = lengths_.game_ms + lengths_.answers_ms + lengths_.results_ms;
}

RoundMoment RoundClock::at(std::int64_t now_ms) const {
    // Floor division, so moments before the epoch still land in whole rounds.
    std::int64_t round = now_ms / length_;
    // Division truncates toward zero: with rounds of 150000 ms, now_ms = -1 gives round 0 and
    // remainder -1, so the round becomes -1, starting at -150000 with 149999 ms gone.
    if (now_ms % length_ < 0) --round;
    const std::int64_t start = round * length_;
    const std::int64_t into = now_ms - start;

    RoundMoment m;
    m.round_number = round;
    m.round_start_ms = start;
    m.ms_left_in_round = length_ - into;
    // A stage's end belongs to the next stage, so the time left is at least 1 ms.
    if (into < lengths_.game_ms) {
        m.stage = kStageGame;
        m.ms_left_in_stage = lengths_.game_ms - into;
    } else if (into < lengths_.game_ms + lengths_.answers_ms) {
        m.stage = kStageAnswers;
        m.ms_left_in_stage = lengths_.game_ms + lengths_.answers_ms - into;
    } else {
        m.stage = kStageResults;
        m.ms_left_in_stage = length_ - into;
    }
    return m;
}

}  // namespace wz::server
