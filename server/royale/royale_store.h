#pragma once
// Stored state of the royale server, behind the portable Database interface.
//
//   royale_entries  one row per (round, player): joined, the running total
//                   the client reported (already capped), and once the words
//                   are posted, the server's own judging of them. The running
//                   place during play uses the judged points once answered,
//                   the reported points before; results, bests and rankings
//                   use the judged points only. round_start_ms dates the row
//                   for the calendar rankings.
//   royale_players  the latest display name and avatar a player's token
//                   carried, for results and rankings.
//   royale_votes    one vote per (board, player); the first one stays.
//
// Every write runs inside a GroupCommitter transaction; the functions here
// take the Database they are given (the committer's) and never commit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "server/core/storage/database.h"

namespace wz::royale {

struct Player {
    std::string user_id;
    std::string display_name;
    std::string avatar;
};

struct Standing {
    std::string user_id;
    std::string display_name;
    std::string avatar;
    int points = 0;
    std::string longest;
    std::int64_t joined_ms = 0;
};

struct PostedAnswers {
    bool first_post = false;          // false: an earlier copy was stored, this one changed nothing
    std::vector<std::string> words;   // the stored words, upper case
};

struct RankedPlayer {
    std::string user_id;
    std::string display_name;
    std::string avatar;
    std::int64_t points = 0;
};

class RoyaleStore {
public:
    // Brings the schema to its latest version (migrations.h); refuses a file it does not know.
    static wz::Status create_schema(wz::server::Database& db);

    // Joins the player to the round (a second join is a no-op) and records
    // their name and avatar.
    static wz::Status join(wz::server::Database& db, std::int64_t round, std::int64_t round_start_ms,
                           const Player& player, std::int64_t now_ms);
    // Keeps the highest report of the round: reports may arrive out of order.
    static wz::Status report(wz::server::Database& db, std::int64_t round, std::int64_t round_start_ms,
                             const Player& player, int capped_points, std::int64_t now_ms);
    // Only the first post of a round counts; later copies get the stored words back.
    static wz::Result<PostedAnswers> post_answers(wz::server::Database& db, std::int64_t round,
                                                  std::int64_t round_start_ms, const Player& player,
                                                  const std::vector<std::string>& words, int points,
                                                  const std::string& longest, std::int64_t now_ms);
    // The stored words of the player's post of the round; none before a post.
    static wz::Result<std::optional<std::vector<std::string>>> posted_words(wz::server::Database& db,
                                                                           std::int64_t round,
                                                                           const std::string& user_id);
    // Whether anybody has posted words in the round.
    static wz::Result<bool> anybody_posted(wz::server::Database& db, std::int64_t round);
    // Whether this vote was stored (false: the player had voted on that board).
    static wz::Result<bool> vote(wz::server::Database& db, std::int64_t board, const std::string& user_id,
                                 int vote, std::int64_t now_ms);

    // Everything stored of a player whose account was deleted.
    static wz::Status forget_player(wz::server::Database& db, const std::string& user_id);

    static wz::Result<std::int64_t> player_count(wz::server::Database& db, std::int64_t round);
    // Best judged points of the player in rounds before `before_round`.
    static wz::Result<std::int64_t> high_score(wz::server::Database& db, const std::string& user_id,
                                               std::int64_t before_round);
    // Everyone in the round by judged points, best first: points, then the longer longest
    // word, then who joined first, then user id (so every instance agrees).
    static wz::Result<std::vector<Standing>> standings(wz::server::Database& db, std::int64_t round);
    // 1-based running place of the player (equal totals share a place); 0 when absent.
    static wz::Result<int> place_of(wz::server::Database& db, std::int64_t round, const std::string& user_id);
    // Players with judged points above 0 in rounds that started in [begin_ms, end_ms)
    // and are below `before_round`, best first (ties: user id).
    static wz::Result<std::vector<RankedPlayer>> ranking(wz::server::Database& db, std::int64_t begin_ms,
                                                         std::int64_t end_ms, std::int64_t before_round);
    static wz::Result<std::optional<int>> stored_vote(wz::server::Database& db, std::int64_t board,
                                                      const std::string& user_id);
};

}  // namespace wz::royale
