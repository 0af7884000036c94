#pragma once
// Everything the legacy server keeps, behind the one Database interface.
//
// Schema (portable SQL; ids are random 53-bit integers made here, so no
// engine-specific auto-increment is needed and ids cannot be enumerated):
//   players(id, login_kind, login_key, display_name, name_key, password_hash,
//           avatar, added_ms)      one sign-in identity per account:
//           device → phone_id, email → lower-cased address, facebook → user
//           id, apple → subject. name_key (lower-cased name) is unique.
//   sessions(token_hash, player_id, expires_ms)   SHA-256 of access tokens
//   answers(round_no, room, player_id, points, words, longest, longest_len,
//           posted_us, week, word_list)   one row per (round, room, player):
//           the first post wins, a repeat is ignored by the primary key
//   round_players(round_no, room, player_id)      who fetched a round's board
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "server/core/storage/database.h"
#include "server/core/words/posting_window.h"
#include "server/legacy/ranking.h"

namespace wz::legacy {

enum class AccountKind : int { device = 1, email = 2, facebook = 3, apple = 4 };

struct Player {
    std::int64_t id = 0;
    AccountKind kind = AccountKind::device;
    std::string login_key;
    std::string display_name;
    std::string password_hash;
    std::string avatar;  // file name under avatars/, empty for the default
    std::int64_t added_ms = 0;
};

struct PlayerStats {
    std::int64_t points = 0;
    std::int64_t games = 0;
    std::int64_t words = 0;
    std::int64_t max_words = 0;
    std::int64_t longest_length = 0;
    std::int64_t rounds_won = 0;  // best of a round that had at least two players
};

struct StoredAnswer {
    std::int64_t round = 0;
    std::string room;
    std::int64_t player_id = 0;
    int points = 0;
    int words = 0;
    std::string longest;
    int longest_length = 0;
    std::int64_t posted_us = 0;
    std::string week;
    std::string word_list;
};

// A post of a round's answers, as the group committer writes it.
struct AnswerPost {
    StoredAnswer answer;
    wz::server::PostingPhase phase = wz::server::PostingPhase::window;
    // Set once written: whether the post is answered (stored now or before)
    // rather than refused (409).
    std::shared_ptr<bool> answered;
};

struct WeekScore {
    std::int64_t player_id = 0;
    std::int64_t points = 0;
    std::string display_name;
    std::string avatar;
};

// Outcome of creating an account whose unique keys may be taken.
enum class CreateOutcome { created, login_taken, name_taken };

class LegacyStore {
public:
    // Brings the schema to its latest version (migrations.h); refuses a file it does not know.
    static wz::Status create_schema(wz::server::Database& db);

    explicit LegacyStore(wz::server::Database& db) : db_(db) {}

    wz::Result<std::optional<Player>> find_by_login(AccountKind kind, const std::string& key);
    wz::Result<std::optional<Player>> find_by_id(std::int64_t id);
    wz::Result<CreateOutcome> create_player(const Player& player);
    // Whether any player other than `except_id` holds the name (any case).
    wz::Result<bool> name_taken(const std::string& display_name, std::int64_t except_id);
    // false when another player took the name first.
    wz::Result<bool> rename(std::int64_t player_id, const std::string& display_name);
    wz::Status set_avatar(std::int64_t player_id, const std::string& avatar);
    // Removes the player and everything of theirs: sessions, answers, round entries.
    wz::Status delete_player(std::int64_t player_id);

    wz::Status add_session(const std::string& token_hash, std::int64_t player_id, std::int64_t expires_ms);
    // player id and expiry of an unexpired session.
    wz::Result<std::optional<std::pair<std::int64_t, std::int64_t>>> find_session(const std::string& token_hash,
                                                                                 std::int64_t now_ms);
    wz::Status shorten_session(const std::string& token_hash, std::int64_t expires_ms);
    wz::Status delete_expired_sessions(std::int64_t now_ms);

    // For the group committer: runs on the Database it is handed.
    static wz::Result<bool> insert_answer(wz::server::Database& db, const StoredAnswer& answer);
    static wz::Status insert_round_player(wz::server::Database& db, std::int64_t round, const std::string& room,
                                          std::int64_t player_id);
    static wz::Result<bool> has_answer(wz::server::Database& db, std::int64_t round, const std::string& room,
                                       std::int64_t player_id);
    // Whether anybody has posted in the round of the room.
    static wz::Result<bool> round_has_answers(wz::server::Database& db, std::int64_t round, const std::string& room);
    // The committer's WriteAll for posts: the checks of each post see the
    // posts before it in the batch, written or not (two first posts of one
    // batch never both find the round unposted), and the rows go in with
    // multi-row INSERTs. Exactly as if each were written alone, in order.
    static void write_answer_posts(wz::server::Database& tx, std::vector<AnswerPost>& posts,
                                   std::vector<wz::Status>& results);

    wz::Result<std::int64_t> count_round_players(std::int64_t round, const std::string& room);
    // Every post of a round with the poster's name and avatar, unordered.
    wz::Result<std::vector<RoundResult>> round_results(std::int64_t round, const std::string& room);
    // Sum of points per player in the week, best first (ties: smaller id);
    // a player who scored nothing is not ranked.
    wz::Result<std::vector<WeekScore>> week_scores(const std::string& week);
    wz::Result<PlayerStats> stats(std::int64_t player_id);

private:
    wz::server::Database& db_;
};

}  // namespace wz::legacy
