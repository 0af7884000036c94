/*
 * Decides which badges a player's statistics have earned. One table pairs each badge with its
 * test, and both the full list and a player's own list are read from it, so they share its order.
 */
#include "server/legacy/badges.h"

#include <functional>

namespace wz::legacy {

namespace {

struct Rule {
    Badge badge;
    std::function<bool(const PlayerStats&)> earned;
};

// Built on first use and then kept. Each test looks only at the statistics, so a player with 12
// games holds both "first-round" and "rounds-10": reaching a higher step does not replace the
// lower one.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = {
        {{"first-round", "Pierwsza runda", 0x27AE60, 3}, [](const PlayerStats& s) { return s.games >= 1; }},
        {{"rounds-10", "10 rund", 0x2D9CDB, 4}, [](const PlayerStats& s) { return s.games >= 10; }},
        {{"rounds-100", "100 rund", 0x9B51E0, 5}, [](const PlayerStats& s) { return s.games >= 100; }},
        {{"points-1000", "1000 punktów", 0xF2994A, 6}, [](const PlayerStats& s) { return s.points >= 1000; }},
        {{"points-10000", "10 000 punktów", 0xEB5757, 7}, [](const PlayerStats& s) { return s.points >= 10000; }},
        {{"words-20", "20 słów w rundzie", 0x56CCF2, 8}, [](const PlayerStats& s) { return s.max_words >= 20; }},
        {{"long-word", "Słowo z 8 liter", 0x6FCF97, 9}, [](const PlayerStats& s) { return s.longest_length >= 8; }},
        {{"round-winner", "Zwycięzca rundy", 0xF2C94C, 10}, [](const PlayerStats& s) { return s.rounds_won >= 1; }},
    };
    return table;
}

}  // namespace

const std::vector<Badge>& all_badges() {
    static const std::vector<Badge> list = [] {
        std::vector<Badge> out;
        for (const auto& r : rules()) out.push_back(r.badge);
        return out;
    }();
    return list;
}

// Worked out anew on each call; nothing records that a badge was once awarded.
std::vector<Badge> earned_badges(const PlayerStats& stats) {
    std::vector<Badge> out;
    for (const auto& r : rules())
        if (r.earned(stats)) out.push_back(r.badge);
    return out;
}

}  // namespace wz::legacy
