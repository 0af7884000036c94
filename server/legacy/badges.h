#pragma once
// Badges are earned by real play only: each is a threshold on the player's
// statistics, which come from the stored answers.
#include <cstdint>
#include <string>
#include <vector>

#include "server/legacy/store.h"

namespace wz::legacy {

struct Badge {
    std::string id;    // picture file name without ".png"
    std::string name;  // shown to the player
    std::uint32_t colour;
    int rays;
};

// Every badge there is, in the order a profile lists them.
const std::vector<Badge>& all_badges();
std::vector<Badge> earned_badges(const PlayerStats& stats);

}  // namespace wz::legacy
