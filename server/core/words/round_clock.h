#pragma once
// Rounds follow each other from the epoch without gaps: round k starts at
// k * (game + answers + results) ms since 1970. Being a pure function of wall
// time, any number of server instances agree on the round and its stage.
#include <cstdint>
#include <string_view>

#include "common/result.h"

namespace wz::server {

inline constexpr std::string_view kStageGame = "game";
inline constexpr std::string_view kStageAnswers = "answers";
inline constexpr std::string_view kStageResults = "results";

struct StageLengths {
    std::int64_t game_ms = 120'000;
    std::int64_t answers_ms = 15'000;
    std::int64_t results_ms = 15'000;
};

// Error unless every stage lasts at least 1 ms; check configured lengths
// with this before building a clock.
wz::Status validate(const StageLengths& lengths);

struct RoundMoment {
    std::int64_t round_number = 0;
    std::string_view stage;  // kStageGame, kStageAnswers or kStageResults
    std::int64_t ms_left_in_stage = 0;
    std::int64_t ms_left_in_round = 0;
    std::int64_t round_start_ms = 0;
};

class RoundClock {
public:
    // Lengths must pass validate().
    explicit RoundClock(StageLengths lengths = {});

    RoundMoment at(std::int64_t now_ms) const;
    std::int64_t round_length_ms() const { return length_; }
    std::int64_t round_start_ms(std::int64_t round_number) const { return round_number * length_; }
    const StageLengths& lengths() const { return lengths_; }

private:
    StageLengths lengths_;
    std::int64_t length_;
};

}  // namespace wz::server
