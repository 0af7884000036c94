/*
 * Renders round results and the weekly ranking as JSON in two steps. The build functions turn the
 * rows into finished array text and a map from player to place. The body functions then look up
 * one player and splice that text into a small object, so the rows are not serialised again for
 * each request.
 */
#include "server/legacy/round_tables.h"

#include <nlohmann/json.hpp>

namespace wz::legacy {

using nlohmann::json;

ResultsTable build_results_table(std::vector<RoundResult> rows, const AvatarUrl& avatar_url) {
    // Must precede the loop, which takes each place from the row's index. rows is a copy, so the
    // caller's order is untouched.
    order_results(rows);
    ResultsTable t;
    t.players = rows.size();
    json arr = json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        t.place_of.emplace(r.player_id, static_cast<int>(i + 1));
        arr.push_back({{"UserId", r.player_id},
                       {"User", r.display_name},
                       {"Avatar", avatar_url(r.avatar)},
                       {"Points", r.points},
                       {"Longest", r.longest}});
    }
    t.rows_json = arr.dump();
    return t;
}

std::string results_body(const ResultsTable& table, std::int64_t time_ms, std::int64_t player_id) {
    auto it = table.place_of.find(player_id);
    // 0 marks a player without a result, as real places start at 1.
    int place = it == table.place_of.end() ? 0 : it->second;
    // Only integers and already dumped JSON are joined here, so nothing needs escaping.
    std::string body = "{\"Time\":" + std::to_string(time_ms) + ",\"Place\":" + std::to_string(place) +
                       ",\"UserId\":" + std::to_string(player_id) + ",\"Results\":";
    body += table.rows_json;
    body += '}';
    return body;
}

namespace {

json user_json(std::int64_t id, const std::string& name, const std::string& avatar) {
    return {{"Id", id}, {"DisplayName", name}, {"AvatarL", avatar}};
}

}  // namespace

RankTable build_rank_table(const std::vector<WeekScore>& scores, std::string name, std::size_t rows,
                           const AvatarUrl& avatar_url) {
    RankTable t;
    t.name = std::move(name);
    t.total = scores.size();
    json arr = json::array();
    // Places follow the order given: scores must arrive sorted, since nothing here sorts them. The
    // loop runs past `rows` on purpose: with 250 scores and rows = 100, the player at 180 gets a
    // place but no row.
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto& s = scores[i];
        t.place_of.emplace(s.player_id, std::pair(static_cast<int>(i + 1), s.points));
        if (i < rows) {
            arr.push_back({{"Place", i + 1}, {"Rank", s.points},
                           {"User", user_json(s.player_id, s.display_name, avatar_url(s.avatar))}});
        }
    }
    t.rows_json = arr.dump();
    return t;
}

std::string rank_body(const RankTable& table, std::int64_t player_id, const std::string& display_name,
                      const std::string& avatar) {
    auto it = table.place_of.find(player_id);
    int place = it == table.place_of.end() ? 0 : it->second.first;
    std::int64_t points = it == table.place_of.end() ? 0 : it->second.second;
    // avatar goes out as passed in, without the avatar_url step that the shared rows went through.
    json me = {{"Place", place}, {"Rank", points}, {"User", user_json(player_id, display_name, avatar)}};
    json head = {{"Total", table.total}, {"Name", table.name}};
    std::string body = head.dump();
    // head always holds two members, so after its closing brace is removed the text can go on with
    // a comma.
    body.pop_back();  // reopen the object to splice in the shared rows
    body += ",\"Rank\":" + table.rows_json + ",\"Me\":" + me.dump() + "}";
    return body;
}

}  // namespace wz::legacy
