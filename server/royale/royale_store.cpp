/*
 * Keeps the royale rounds in SQL: players, one entry per player and round, and one vote per player
 * and board. The functions hold no state and work on the Database they are given; none of them
 * opens a transaction, so grouping several statements is up to the caller. Joining, reporting and
 * posting all go through ensure_entry first, so they work in whatever order they arrive. Repeats
 * are settled by keys and WHERE conditions in the statements themselves, and the number of changed
 * rows tells a first post or vote from a repeat. Results, bests and rankings read judged points,
 * while the place during play also takes reported ones.
 */
#include "server/royale/royale_store.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/utf8.h"
#include "server/core/storage/migrations.h"

namespace wz::royale {

using wz::server::Database;
using wz::server::Value;

namespace {

// A player's standing while a round is played: judged points once the words
// are in, the (capped) reported running total before. Only for the running
// place: results, bests and rankings count judged points alone, or a client
// could report the board's total and never post its words.
constexpr const char* kStandingSql = "CASE WHEN answered = 1 THEN points ELSE reported_points END";

// Runs on every join, report and post, so the stored name and avatar follow the player's latest
// write and past rounds are shown under them too.
wz::Status upsert_player(Database& db, const Player& player, std::int64_t now_ms) {
    return db.execute(
        "INSERT INTO royale_players (user_id, display_name, avatar, updated_ms) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (user_id) DO UPDATE SET display_name = excluded.display_name, avatar = excluded.avatar, "
        "updated_ms = excluded.updated_ms",
        {player.user_id, player.display_name, player.avatar, now_ms});
}

// The player row has to be there as well as the entry: standings() and ranking() use an inner
// join, which would leave out an entry without one. An existing entry is untouched, so joined_ms
// stays that of the first call and can break ties in the standings.
wz::Status ensure_entry(Database& db, std::int64_t round, std::int64_t round_start_ms, const Player& player,
                        std::int64_t now_ms) {
    if (auto status = upsert_player(db, player, now_ms); !status) return status;
    return db.execute(
        "INSERT INTO royale_entries (round, user_id, round_start_ms, joined_ms) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (round, user_id) DO NOTHING",
        {round, player.user_id, round_start_ms, now_ms});
}

// Version 1 is the schema as first shipped (before versions); never edit a
// shipped entry, add one.
const std::vector<wz::server::Migration> kMigrations = {
    {1, "players, round entries and board votes",
     {
         "CREATE TABLE IF NOT EXISTS royale_players (\n"
         "    user_id TEXT PRIMARY KEY,\n"
         "    display_name TEXT NOT NULL,\n"
         "    avatar TEXT NOT NULL,\n"
         "    updated_ms BIGINT NOT NULL\n"
         ")",
         "CREATE TABLE IF NOT EXISTS royale_entries (\n"
         "    round BIGINT NOT NULL,\n"
         "    user_id TEXT NOT NULL,\n"
         "    round_start_ms BIGINT NOT NULL,\n"
         "    joined_ms BIGINT NOT NULL,\n"
         "    reported_points INTEGER NOT NULL DEFAULT 0,\n"
         "    answered INTEGER NOT NULL DEFAULT 0,\n"
         "    points INTEGER NOT NULL DEFAULT 0,\n"
         "    longest TEXT NOT NULL DEFAULT '',\n"
         "    words TEXT NOT NULL DEFAULT '[]',\n"
         "    PRIMARY KEY (round, user_id)\n"
         ")",
         "CREATE INDEX IF NOT EXISTS royale_entries_by_start ON royale_entries (round_start_ms)",
         "CREATE INDEX IF NOT EXISTS royale_entries_by_user ON royale_entries (user_id, round)",
         "CREATE TABLE IF NOT EXISTS royale_votes (\n"
         "    board BIGINT NOT NULL,\n"
         "    user_id TEXT NOT NULL,\n"
         "    vote INTEGER NOT NULL,\n"
         "    voted_ms BIGINT NOT NULL,\n"
         "    PRIMARY KEY (board, user_id)\n"
         ")"
     }},
};

}  // namespace

// Must run before any other function here. IF NOT EXISTS in version 1 lets a database whose tables
// predate the version numbers go through the same step unharmed.
wz::Status RoyaleStore::create_schema(Database& db) { return wz::server::migrate(db, "royale schema", kMigrations); }

// A second join of the same round only refreshes the player's name and avatar; the entry and its
// joining time stay.
wz::Status RoyaleStore::join(Database& db, std::int64_t round, std::int64_t round_start_ms, const Player& player,
                             std::int64_t now_ms) {
    return ensure_entry(db, round, round_start_ms, player, now_ms);
}

// Creates the entry if the player has not joined, then stores the total in reported_points,
// leaving points alone. Capping is the caller's part.
wz::Status RoyaleStore::report(Database& db, std::int64_t round, std::int64_t round_start_ms, const Player& player,
                               int capped_points, std::int64_t now_ms) {
    if (auto status = ensure_entry(db, round, round_start_ms, player, now_ms); !status) return status;
    // The last condition lets the total only rise: after 40, a delayed report of 30 changes no
    // row, and one of 55 does. A column that starts at 0 also ignores zero and negative totals.
    return db.execute(
        "UPDATE royale_entries SET reported_points = ? WHERE round = ? AND user_id = ? AND reported_points < ?",
        {static_cast<std::int64_t>(capped_points), round, player.user_id, static_cast<std::int64_t>(capped_points)});
}

// The first post of a round wins. The caller passes words, points and longest already worked out;
// a repeat has its own discarded and gets the stored words. If ["KOT"] was posted first, a later
// ["KOT", "DOM"] returns ["KOT"] with first_post false.
wz::Result<PostedAnswers> RoyaleStore::post_answers(Database& db, std::int64_t round, std::int64_t round_start_ms,
                                                    const Player& player, const std::vector<std::string>& words,
                                                    int points, const std::string& longest, std::int64_t now_ms) {
    if (auto status = ensure_entry(db, round, round_start_ms, player, now_ms); !status) return status.error();
    // Testing and setting answered in one statement decides which post is first, without a
    // separate read that another post could slip in behind. The entry exists by now, so no changed
    // row means that it was already answered.
    auto changed = db.execute_changes(
        "UPDATE royale_entries SET answered = 1, points = ?, longest = ?, words = ? "
        "WHERE round = ? AND user_id = ? AND answered = 0",
        {static_cast<std::int64_t>(points), longest, nlohmann::json(words).dump(), round, player.user_id});
    if (!changed) return changed.error();
    PostedAnswers posted;
    posted.first_post = changed.value() > 0;
    if (posted.first_post) {
        posted.words = words;
        return posted;
    }
    auto stored = posted_words(db, round, player.user_id);
    if (!stored) return stored.error();
    // The update has just shown an answered entry, so finding none here means it was erased in
    // between. That is reported as a failure, because an empty list would look like a real post
    // without words.
    if (!stored.value()) return wz::failure("the post of round " + std::to_string(round) + " is gone");
    posted.words = std::move(*stored.value());
    return posted;
}

// Three outcomes to keep apart: an error, no value when the player has not posted, and a list,
// which is empty after a post without words. The answered condition keeps the column's default
// '[]' from passing for such a post.
wz::Result<std::optional<std::vector<std::string>>> RoyaleStore::posted_words(Database& db, std::int64_t round,
                                                                             const std::string& user_id) {
    auto rows = db.query("SELECT words FROM royale_entries WHERE round = ? AND user_id = ? AND answered = 1",
                         {round, user_id});
    if (!rows) return rows.error();
    if (rows->empty()) return std::optional<std::vector<std::string>>();
    // With exceptions turned off, broken JSON yields a discarded value, which is not an array and
    // so ends in the failure below.
    auto stored = nlohmann::json::parse(rows->front().get_string("words"), nullptr, false);
    if (!stored.is_array()) return wz::failure("stored words of round " + std::to_string(round) + " are not a list");
    std::vector<std::string> words;
    // The elements are strings because post_answers dumps a vector of strings; get would throw on
    // another type.
    for (const auto& word : stored) words.push_back(word.get<std::string>());
    return std::optional<std::vector<std::string>>(std::move(words));
}

// One matching row is enough, hence LIMIT 1. A post without words counts as well, since it also
// sets answered.
wz::Result<bool> RoyaleStore::anybody_posted(Database& db, std::int64_t round) {
    auto rows = db.query("SELECT 1 AS one FROM royale_entries WHERE round = ? AND answered = 1 LIMIT 1", {round});
    if (!rows) return rows.error();
    return !rows->empty();
}

// The key (board, user_id) keeps the first vote: a downvote after an upvote changes no row,
// returns false and leaves +1 stored.
wz::Result<bool> RoyaleStore::vote(Database& db, std::int64_t board, const std::string& user_id, int vote,
                                   std::int64_t now_ms) {
    auto changed = db.execute_changes(
        "INSERT INTO royale_votes (board, user_id, vote, voted_ms) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (board, user_id) DO NOTHING",
        {board, user_id, static_cast<std::int64_t>(vote), now_ms});
    if (!changed) return changed.error();
    return changed.value() > 0;
}

// Counts entries, so a player whose entry was made by a report or a post is included. COUNT gives
// one row even for an empty round, which makes front() valid.
wz::Result<std::int64_t> RoyaleStore::player_count(Database& db, std::int64_t round) {
    auto rows = db.query("SELECT COUNT(*) AS n FROM royale_entries WHERE round = ?", {round});
    if (!rows) return rows.error();
    return rows->front().get_int("n");
}

// Deletes without a transaction of its own and stops at the first failure. Running it again is
// harmless, as deleting missing rows succeeds, and finishes what was left.
wz::Status RoyaleStore::forget_player(Database& db, const std::string& user_id) {
    for (const char* sql : {"DELETE FROM royale_entries WHERE user_id = ?", "DELETE FROM royale_votes WHERE user_id = ?",
                            "DELETE FROM royale_players WHERE user_id = ?"}) {
        if (auto status = db.execute(sql, {user_id}); !status) return status;
    }
    return wz::success();
}

// Rounds from before_round on are left out, so the round being played can be kept out of the
// player's best.
wz::Result<std::int64_t> RoyaleStore::high_score(Database& db, const std::string& user_id, std::int64_t before_round) {
    auto rows = db.query("SELECT MAX(points) AS best FROM royale_entries WHERE user_id = ? AND round < ?",
                         {user_id, before_round});
    if (!rows) return rows.error();
    // MAX over no rows still returns one row, holding NULL, which becomes 0 for a player without
    // earlier rounds.
    return rows->front().get_optional_int("best").value_or(0);
}

// Takes points, not the reported total: a player who joined but has not posted is listed with 0,
// whatever was reported.
wz::Result<std::vector<Standing>> RoyaleStore::standings(Database& db, std::int64_t round) {
    auto rows = db.query("SELECT e.user_id AS user_id, p.display_name AS display_name, p.avatar AS avatar, "
                             "e.points AS standing, e.longest AS longest, e.joined_ms AS joined_ms "
                             "FROM royale_entries e JOIN royale_players p ON p.user_id = e.user_id WHERE e.round = ?",
                         {round});
    if (!rows) return rows.error();
    std::vector<Standing> out;
    out.reserve(rows->size());
    for (const auto& row : *rows) {
        out.push_back({row.get_string("user_id"), row.get_string("display_name"), row.get_string("avatar"),
                       static_cast<int>(row.get_int("standing")), row.get_string("longest"), row.get_int("joined_ms")});
    }
    // More points first, then the longer longest word, then the earlier joining. Lengths come from
    // utf8::length because the byte size would count a letter such as Ż twice. The user id is
    // unique within a round, so the order comes out the same on every call.
    std::sort(out.begin(), out.end(), [](const Standing& a, const Standing& b) {
        if (a.points != b.points) return a.points > b.points;
        auto la = utf8::length(a.longest), lb = utf8::length(b.longest);
        if (la != lb) return la > lb;
        if (a.joined_ms != b.joined_ms) return a.joined_ms < b.joined_ms;
        return a.user_id < b.user_id;
    });
    return out;
}

// The place is one more than the number of entries with a strictly higher standing: totals of 80,
// 60, 60 and 40 give places 1, 2, 2 and 4.
wz::Result<int> RoyaleStore::place_of(Database& db, std::int64_t round, const std::string& user_id) {
    // During play a place is shared by equal totals: the running totals
    // change every few seconds, a tie-break would only make places flicker.
    auto mine = db.query(std::string("SELECT ") + kStandingSql + " AS standing FROM royale_entries WHERE round = ? AND user_id = ?",
                         {round, user_id});
    if (!mine) return mine.error();
    // Zero means that the player has no entry in the round; real places start at 1.
    if (mine->empty()) return 0;
    auto better = db.query(std::string("SELECT COUNT(*) AS n FROM royale_entries WHERE round = ? AND ") + kStandingSql + " > ?",
                           {round, mine->front().get_int("standing")});
    if (!better) return better.error();
    return static_cast<int>(better->front().get_int("n")) + 1;
}

// Sums judged points over rounds that start from begin_ms up to, but not including, end_ms, and
// that come before before_round. The list is returned whole, without a limit.
wz::Result<std::vector<RankedPlayer>> RoyaleStore::ranking(Database& db, std::int64_t begin_ms, std::int64_t end_ms,
                                                          std::int64_t before_round) {
    // Grouping by name and avatar splits nobody up, because user_id is the key of royale_players
    // and each id has one of both.
    auto rows = db.query("SELECT e.user_id AS user_id, p.display_name AS display_name, p.avatar AS avatar, "
                             "SUM(e.points) AS total FROM royale_entries e JOIN royale_players p ON p.user_id = e.user_id "
                             "WHERE e.round_start_ms >= ? AND e.round_start_ms < ? AND e.round < ? "
                             "GROUP BY e.user_id, p.display_name, p.avatar",
                         {begin_ms, end_ms, before_round});
    if (!rows) return rows.error();
    std::vector<RankedPlayer> out;
    for (const auto& row : *rows) {
        std::int64_t total = row.get_optional_int("total").value_or(0);
        // Leaves out players whose rounds brought no points, such as those who joined and did not
        // post.
        if (total <= 0) continue;
        out.push_back({row.get_string("user_id"), row.get_string("display_name"), row.get_string("avatar"), total});
    }
    // Equal totals are ordered by user id, so tied players do not swap places between calls.
    std::sort(out.begin(), out.end(), [](const RankedPlayer& a, const RankedPlayer& b) {
        if (a.points != b.points) return a.points > b.points;
        return a.user_id < b.user_id;
    });
    return out;
}

// No value means that the player has not voted on the board; otherwise it is the first vote, as
// vote() does not overwrite.
wz::Result<std::optional<int>> RoyaleStore::stored_vote(Database& db, std::int64_t board, const std::string& user_id) {
    auto rows = db.query("SELECT vote FROM royale_votes WHERE board = ? AND user_id = ?", {board, user_id});
    if (!rows) return rows.error();
    if (rows->empty()) return std::optional<int>{};
    return std::optional<int>{static_cast<int>(rows->front().get_int("vote"))};
}

}  // namespace wz::royale
