#pragma once
// The JSON a round's results and the week's ranking hand out, built once and
// shared by every player who asks; only the player's own place differs.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/legacy/ranking.h"
#include "server/legacy/store.h"

namespace wz::legacy {

using AvatarUrl = std::function<std::string(const std::string& stored_avatar)>;

struct ResultsTable {
    std::string rows_json;  // the "Results" array
    std::unordered_map<std::int64_t, int> place_of;
    std::size_t players = 0;
};

// Orders the posts (order_results) and renders them.
ResultsTable build_results_table(std::vector<RoundResult> rows, const AvatarUrl& avatar_url);
// {"Time":…,"Place":…,"UserId":…,"Results":[…]}
std::string results_body(const ResultsTable& table, std::int64_t time_ms, std::int64_t player_id);

struct RankTable {
    std::string name;
    std::string rows_json;  // the "Rank" array: the first rows only
    std::size_t total = 0;
    // place (from 1) and points of every ranked player
    std::unordered_map<std::int64_t, std::pair<int, std::int64_t>> place_of;
};

RankTable build_rank_table(const std::vector<WeekScore>& scores, std::string name, std::size_t rows,
                           const AvatarUrl& avatar_url);
// {"Total","Name","Rank","Me"}; Me.Place 0 for an unranked player.
std::string rank_body(const RankTable& table, std::int64_t player_id, const std::string& display_name,
                      const std::string& avatar);

}  // namespace wz::legacy
