#pragma once
// `level`: the player's level and the progress towards the next one, from
// the total points the legacy server keeps. The levels come in three bands
// of different width: 1000 points per level up to level 20, 5000 up to 40,
// 10000 from there on without an upper limit.
#include <cstdint>

namespace wz::app {

struct Level {
    std::int64_t level = 0;
    int percent = 0;  // whole percent of the current level's band, 0..99
    bool operator==(const Level&) const = default;
};

// Negative points count as 0.
Level level_for_points(std::int64_t points);

}  // namespace wz::app
