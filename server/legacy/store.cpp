#include "server/legacy/store.h"

#include <set>
#include <tuple>

#include "server/core/storage/migrations.h"
#include "server/legacy/names.h"

namespace wz::legacy {

using wz::server::Database;
using wz::server::Row;
using wz::server::Value;

namespace {

// Version 1 is the schema as first shipped (before versions); never edit a
// shipped entry, add one.
const std::vector<wz::server::Migration> kMigrations = {
    {1, "accounts, sessions, answers and round players",
     {
         "CREATE TABLE IF NOT EXISTS players (\n"
         "  id BIGINT PRIMARY KEY,\n"
         "  login_kind INTEGER NOT NULL,\n"
         "  login_key TEXT NOT NULL,\n"
         "  display_name TEXT NOT NULL,\n"
         "  name_key TEXT NOT NULL UNIQUE,\n"
         "  password_hash TEXT NOT NULL DEFAULT '',\n"
         "  avatar TEXT NOT NULL DEFAULT '',\n"
         "  added_ms BIGINT NOT NULL,\n"
         "  UNIQUE (login_kind, login_key)\n"
         ")",
         "CREATE TABLE IF NOT EXISTS sessions (\n"
         "  token_hash TEXT PRIMARY KEY,\n"
         "  player_id BIGINT NOT NULL,\n"
         "  expires_ms BIGINT NOT NULL\n"
         ")",
         "CREATE INDEX IF NOT EXISTS sessions_player ON sessions (player_id)",
         "CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_ms)",
         "CREATE TABLE IF NOT EXISTS answers (\n"
         "  round_no BIGINT NOT NULL,\n"
         "  room TEXT NOT NULL,\n"
         "  player_id BIGINT NOT NULL,\n"
         "  points INTEGER NOT NULL,\n"
         "  words INTEGER NOT NULL,\n"
         "  longest TEXT NOT NULL,\n"
         "  longest_len INTEGER NOT NULL,\n"
         "  posted_us BIGINT NOT NULL,\n"
         "  week TEXT NOT NULL,\n"
         "  word_list TEXT NOT NULL,\n"
         "  PRIMARY KEY (round_no, room, player_id)\n"
         ")",
         "CREATE INDEX IF NOT EXISTS answers_week ON answers (week, player_id)",
         "CREATE INDEX IF NOT EXISTS answers_player ON answers (player_id)",
         "CREATE TABLE IF NOT EXISTS round_players (\n"
         "  round_no BIGINT NOT NULL,\n"
         "  room TEXT NOT NULL,\n"
         "  player_id BIGINT NOT NULL,\n"
         "  PRIMARY KEY (round_no, room, player_id)\n"
         ")",
         "CREATE INDEX IF NOT EXISTS round_players_player ON round_players (player_id)"
     }},
    // The week's ranking groups by player in a temporary tree whatever the
    // index holds, so player_id in it served nothing, and it made every new
    // answer land at a random place in the index; keyed by week alone, new
    // rows (rising rowids) go at its end.
    {2, "answers_week keyed by week alone",
     {
         "DROP INDEX answers_week",
         "CREATE INDEX answers_week ON answers (week)"
     }},
};

// Must name every column that player_from reads, since both player lookups select exactly this
// list.
constexpr std::string_view kPlayerColumns =
    "id, login_kind, login_key, display_name, password_hash, avatar, added_ms";

// login_kind is stored as the enumerator's number, so renumbering AccountKind would change the
// meaning of rows already saved.
Player player_from(const Row& r) {
    Player p;
    p.id = r.get_int("id");
    p.kind = static_cast<AccountKind>(r.get_int("login_kind"));
    p.login_key = r.get_string("login_key");
    p.display_name = r.get_string("display_name");
    p.password_hash = r.get_string("password_hash");
    p.avatar = r.get_string("avatar");
    p.added_ms = r.get_int("added_ms");
    return p;
}

constexpr std::string_view kAnswerColumns =
    "INSERT INTO answers (round_no, room, player_id, points, words, longest, longest_len, posted_us, week, "
    "word_list) VALUES ";
constexpr std::string_view kAnswerRow = "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr std::string_view kIgnoreRepeats = " ON CONFLICT DO NOTHING";
// Rows per INSERT: powers of two up to this, so a few statement texts serve
// every batch size (each is prepared once and cached).
constexpr std::size_t kMaxRowsPerInsert = 256;

std::string insert_answers_sql(std::size_t rows) {
    std::string sql(kAnswerColumns);
    for (std::size_t i = 0; i < rows; ++i) (sql += i ? ", " : "") += kAnswerRow;
    return sql += kIgnoreRepeats;
}

void add_answer_values(std::vector<Value>& values, const StoredAnswer& a) {
    values.insert(values.end(), {a.round, a.room, a.player_id, static_cast<std::int64_t>(a.points),
                                 static_cast<std::int64_t>(a.words), a.longest,
                                 static_cast<std::int64_t>(a.longest_length), a.posted_us, a.week, a.word_list});
}

// A late post counts only while its round has none, so instances that share
// the database must not check one round at the same time. Locks are taken
// in key order: two batches never wait for each other in a circle.
wz::Status lock_late_rounds(Database& db, const std::vector<AnswerPost>& posts) {
    std::set<std::pair<std::int64_t, std::string>> late;
    for (const AnswerPost& post : posts)
        if (post.phase != wz::server::PostingPhase::window) late.emplace(post.answer.round, post.answer.room);
    for (const auto& [round, room] : late)
        if (auto locked = db.lock_until_commit("answers " + std::to_string(round) + " " + room); !locked.ok())
            return locked;
    return wz::success();
}

// Posts are checked against the stored rows only in phases where a post can
// be refused: a post of the window counts whatever was posted.
wz::Status write_one_post(Database& db, const AnswerPost& post) {
    const StoredAnswer& a = post.answer;
    if (post.phase != wz::server::PostingPhase::window) {
        if (auto locked = lock_late_rounds(db, {post}); !locked.ok()) return locked;
        auto mine = LegacyStore::has_answer(db, a.round, a.room, a.player_id);
        if (!mine.ok()) return mine.error();
        *post.answered = mine.value();
        if (*post.answered) return wz::success();  // a repeat, answered as before
        auto anybody = LegacyStore::round_has_answers(db, a.round, a.room);
        if (!anybody.ok()) return anybody.error();
        if (!wz::server::first_post_counts(post.phase, anybody.value())) return wz::success();
    }
    auto inserted = LegacyStore::insert_answer(db, a);
    if (!inserted.ok()) return inserted.error();
    *post.answered = true;  // a repeat changes nothing and is still answered
    return wz::success();
}

// All posts at once; fails as a whole on the first error.
wz::Status write_posts_together(Database& db, std::vector<AnswerPost>& posts) {
    using Key = std::tuple<std::int64_t, std::string, std::int64_t>;
    std::set<Key> pending;                                   // posts of this batch to insert
    std::set<std::pair<std::int64_t, std::string>> rounds;  // their rounds
    std::vector<const StoredAnswer*> rows;
    if (auto locked = lock_late_rounds(db, posts); !locked.ok()) return locked;
    for (AnswerPost& post : posts) {
        const StoredAnswer& a = post.answer;
        Key key{a.round, a.room, a.player_id};
        if (pending.count(key)) {
            *post.answered = true;  // a repeat of an earlier post of the batch
            continue;
        }
        if (post.phase != wz::server::PostingPhase::window) {
            auto mine = LegacyStore::has_answer(db, a.round, a.room, a.player_id);
            if (!mine.ok()) return mine.error();
            *post.answered = mine.value();
            if (*post.answered) continue;
            bool anybody = rounds.count({a.round, a.room}) > 0;
            if (!anybody) {
                auto stored = LegacyStore::round_has_answers(db, a.round, a.room);
                if (!stored.ok()) return stored.error();
                anybody = stored.value();
            }
            if (!wz::server::first_post_counts(post.phase, anybody)) continue;
        }
        *post.answered = true;
        pending.insert(std::move(key));
        rounds.emplace(a.round, a.room);
        rows.push_back(&a);
    }
    std::vector<Value> values;
    for (std::size_t done = 0; done < rows.size();) {
        std::size_t n = kMaxRowsPerInsert;
        while (n > rows.size() - done) n /= 2;
        values.clear();
        for (std::size_t i = done; i < done + n; ++i) add_answer_values(values, *rows[i]);
        if (auto inserted = db.execute(insert_answers_sql(n), values); !inserted.ok()) return inserted;
        done += n;
    }
    return wz::success();
}

// Separates a failed query, which gives an error, from a player who does not exist, which gives an
// empty optional. Taking the first row is enough because both callers filter on unique columns.
wz::Result<std::optional<Player>> one_player(wz::Result<wz::server::Rows> rows) {
    if (!rows.ok()) return rows.error();
    if (rows->empty()) return std::optional<Player>();
    return std::optional<Player>(player_from(rows->front()));
}

}  // namespace

wz::Status LegacyStore::create_schema(Database& db) { return wz::server::migrate(db, "legacy schema", kMigrations); }

wz::Result<std::optional<Player>> LegacyStore::find_by_login(AccountKind kind, const std::string& key) {
    return one_player(db_.query("SELECT " + std::string(kPlayerColumns) +
                                    " FROM players WHERE login_kind = ? AND login_key = ?",
                                {static_cast<std::int64_t>(kind), key}));
}

wz::Result<std::optional<Player>> LegacyStore::find_by_id(std::int64_t id) {
    return one_player(db_.query("SELECT " + std::string(kPlayerColumns) + " FROM players WHERE id = ?", {id}));
}

// ON CONFLICT DO NOTHING covers the id, the login pair and the name key alike, so a clash shows up
// as zero changed rows rather than as an error. The insert itself does not tell which key clashed,
// hence the lookup afterwards. The login is tested first: if both the login and the name are
// taken, the caller hears login_taken.
wz::Result<CreateOutcome> LegacyStore::create_player(const Player& p) {
    auto changed = db_.execute_changes(
        "INSERT INTO players (id, login_kind, login_key, display_name, name_key, password_hash, avatar, added_ms) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
        {p.id, static_cast<std::int64_t>(p.kind), p.login_key, p.display_name, name_key(p.display_name),
         p.password_hash, p.avatar, p.added_ms});
    if (!changed.ok()) return changed.error();
    if (changed.value() == 1) return CreateOutcome::created;
    auto existing = find_by_login(p.kind, p.login_key);
    if (!existing.ok()) return existing.error();
    if (existing.value()) return CreateOutcome::login_taken;
    // The id is random; a clash with another player's id is as good as a taken name: the caller retries.
    return CreateOutcome::name_taken;
}

// Compares name keys, not the names as typed, so two spellings with the same key count as one
// name. The player with except_id is left out, which lets someone change the spelling of their own
// name without colliding with themselves.
wz::Result<bool> LegacyStore::name_taken(const std::string& display_name, std::int64_t except_id) {
    auto rows = db_.query("SELECT id FROM players WHERE name_key = ? AND id <> ?", {name_key(display_name), except_id});
    if (!rows.ok()) return rows.error();
    return !rows->empty();
}

// Returns false when the name belongs to someone else and an error when the database fails. The
// check up front handles the usual case; the unique name_key still guards the update against a
// rename or sign-up that slips in between. display_name and name_key must be written together, or
// the uniqueness check would work on an outdated key.
wz::Result<bool> LegacyStore::rename(std::int64_t player_id, const std::string& display_name) {
    auto taken = name_taken(display_name, player_id);
    if (!taken.ok()) return taken.error();
    if (taken.value()) return false;
    auto done = db_.execute("UPDATE players SET display_name = ?, name_key = ? WHERE id = ?",
                            {display_name, name_key(display_name), player_id});
    if (done.ok()) return true;
    // The unique key refused it: someone took the name between the check and the update.
    auto again = name_taken(display_name, player_id);
    // The update's own error is returned unless the second look confirms that the name is taken,
    // so an unrelated database failure is not reported as a taken name.
    if (again.ok() && again.value()) return false;
    return done.error();
}

wz::Status LegacyStore::set_avatar(std::int64_t player_id, const std::string& avatar) {
    return db_.execute("UPDATE players SET avatar = ? WHERE id = ?", {avatar, player_id});
}

// Removes everything held under the player's id within one transaction, with the players row last.
// The tables declare no foreign keys, so nothing cascades: a new table that refers to players
// needs its own statement here. Each statement must have exactly one placeholder, because the loop
// binds only the player's id.
wz::Status LegacyStore::delete_player(std::int64_t player_id) {
    return db_.transaction([player_id](Database& db) -> wz::Status {
        for (const char* sql : {"DELETE FROM sessions WHERE player_id = ?", "DELETE FROM answers WHERE player_id = ?",
                                "DELETE FROM round_players WHERE player_id = ?", "DELETE FROM players WHERE id = ?"}) {
            auto done = db.execute(sql, {player_id});
            if (!done.ok()) return done;
        }
        return wz::success();
    });
}

// A plain insert, unlike those for answers and round players: a token hash that is already present
// is an error, not a silent skip.
wz::Status LegacyStore::add_session(const std::string& token_hash, std::int64_t player_id, std::int64_t expires_ms) {
    return db_.execute("INSERT INTO sessions (token_hash, player_id, expires_ms) VALUES (?, ?, ?)",
                       {token_hash, player_id, expires_ms});
}

// The pair holds the player's id and the expiry, in that order. The comparison is strict, so a
// session with expires_ms = 5000 is found at 4999 and no longer at 5000, whether or not its row
// has been deleted yet.
wz::Result<std::optional<std::pair<std::int64_t, std::int64_t>>> LegacyStore::find_session(
    const std::string& token_hash, std::int64_t now_ms) {
    auto rows = db_.query("SELECT player_id, expires_ms FROM sessions WHERE token_hash = ? AND expires_ms > ?",
                          {token_hash, now_ms});
    if (!rows.ok()) return rows.error();
    using Found = std::optional<std::pair<std::int64_t, std::int64_t>>;
    if (rows->empty()) return Found();
    return Found(std::pair(rows->front().get_int("player_id"), rows->front().get_int("expires_ms")));
}

// Can only bring an expiry forward, because the last condition skips rows that already end sooner.
// A session ending at 10000 that is shortened to 4000 stays at 4000 when a later call asks for
// 7000. The new expiry is bound twice, once as the value and once as the limit.
wz::Status LegacyStore::shorten_session(const std::string& token_hash, std::int64_t expires_ms) {
    return db_.execute("UPDATE sessions SET expires_ms = ? WHERE token_hash = ? AND expires_ms > ?",
                       {expires_ms, token_hash, expires_ms});
}

// The exact complement of the test in find_session, so no session that could still be found is
// deleted.
wz::Status LegacyStore::delete_expired_sessions(std::int64_t now_ms) {
    return db_.execute("DELETE FROM sessions WHERE expires_ms <= ?", {now_ms});
}

wz::Result<bool> LegacyStore::insert_answer(Database& db, const StoredAnswer& a) {
    std::vector<Value> values;
    add_answer_values(values, a);
    auto changed = db.execute_changes(insert_answers_sql(1), values);
    if (!changed.ok()) return changed.error();
    return changed.value() == 1;
}

void LegacyStore::write_answer_posts(Database& tx, std::vector<AnswerPost>& posts, std::vector<wz::Status>& results) {
    if (tx.transaction([&](Database& db) { return write_posts_together(db, posts); }).ok()) return;
    // Something failed a shared statement and took every row of it along:
    // write each alone, in its own savepoint, so only the bad one fails.
    for (std::size_t i = 0; i < posts.size(); ++i) {
        *posts[i].answered = false;
        results[i] = tx.transaction([&](Database& db) { return write_one_post(db, posts[i]); });
    }
}

// Repeating the call for the same player is harmless and looks the same to the caller as the first
// time.
wz::Status LegacyStore::insert_round_player(Database& db, std::int64_t round, const std::string& room,
                                            std::int64_t player_id) {
    return db.execute("INSERT INTO round_players (round_no, room, player_id) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                      {round, room, player_id});
}

wz::Result<bool> LegacyStore::has_answer(Database& db, std::int64_t round, const std::string& room,
                                         std::int64_t player_id) {
    auto rows = db.query("SELECT 1 AS one FROM answers WHERE round_no = ? AND room = ? AND player_id = ?",
                         {round, room, player_id});
    if (!rows.ok()) return rows.error();
    return !rows->empty();
}

wz::Result<bool> LegacyStore::round_has_answers(Database& db, std::int64_t round, const std::string& room) {
    auto rows = db.query("SELECT 1 AS one FROM answers WHERE round_no = ? AND room = ? LIMIT 1", {round, room});
    if (!rows.ok()) return rows.error();
    return !rows->empty();
}

wz::Result<std::int64_t> LegacyStore::count_round_players(std::int64_t round, const std::string& room) {
    auto rows = db_.query("SELECT COUNT(*) AS n FROM round_players WHERE round_no = ? AND room = ?", {round, room});
    if (!rows.ok()) return rows.error();
    // COUNT without GROUP BY yields one row even when nothing matches, so front() is valid and an
    // unknown round gives 0.
    return rows->front().get_int("n");
}

// The rows come in no particular order, so ranking is up to the caller. Name and avatar are read
// from players at query time, so a rename also shows in past rounds, and the inner join drops
// answers whose player no longer exists.
wz::Result<std::vector<RoundResult>> LegacyStore::round_results(std::int64_t round, const std::string& room) {
    auto rows = db_.query(
        "SELECT a.player_id, p.display_name, p.avatar, a.points, a.longest, a.longest_len, a.posted_us "
        "FROM answers a JOIN players p ON p.id = a.player_id WHERE a.round_no = ? AND a.room = ?",
        {round, room});
    if (!rows.ok()) return rows.error();
    std::vector<RoundResult> out;
    out.reserve(rows->size());
    for (const Row& r : rows.value()) {
        out.push_back(RoundResult{r.get_int("player_id"), r.get_string("display_name"), r.get_string("avatar"),
                                  static_cast<int>(r.get_int("points")), r.get_string("longest"),
                                  static_cast<int>(r.get_int("longest_len")), r.get_int("posted_us")});
    }
    return out;
}

// Adds up the week's answers per player, best total first. Totals of 0 are left out, and equal
// totals are ordered by the lower id so that the list is stable: players 7 and 3 with 40 points
// each come out as 3, then 7. Name and avatar are in GROUP BY only because they are selected; they
// do not split a player's group.
wz::Result<std::vector<WeekScore>> LegacyStore::week_scores(const std::string& week) {
    auto rows = db_.query(
        "SELECT a.player_id, SUM(a.points) AS total, p.display_name, p.avatar FROM answers a "
        "JOIN players p ON p.id = a.player_id WHERE a.week = ? "
        "GROUP BY a.player_id, p.display_name, p.avatar HAVING SUM(a.points) > 0 "
        "ORDER BY total DESC, a.player_id ASC",
        {week});
    if (!rows.ok()) return rows.error();
    std::vector<WeekScore> out;
    out.reserve(rows->size());
    for (const Row& r : rows.value()) {
        out.push_back(WeekScore{r.get_int("player_id"), r.get_int("total"), r.get_string("display_name"),
                                r.get_string("avatar")});
    }
    return out;
}

wz::Result<PlayerStats> LegacyStore::stats(std::int64_t player_id) {
    auto rows = db_.query(
        "SELECT COUNT(*) AS games, COALESCE(SUM(points), 0) AS points, COALESCE(SUM(words), 0) AS words, "
        "COALESCE(MAX(words), 0) AS max_words, COALESCE(MAX(longest_len), 0) AS longest FROM answers "
        "WHERE player_id = ?",
        {player_id});
    if (!rows.ok()) return rows.error();
    PlayerStats s;
    // The aggregate query returns one row even for a player without answers. SUM and MAX are then
    // NULL, which COALESCE turns into 0.
    const Row& r = rows->front();
    s.games = r.get_int("games");
    s.points = r.get_int("points");
    s.words = r.get_int("words");
    s.max_words = r.get_int("max_words");
    s.longest_length = r.get_int("longest");
    // Rounds this player won against at least one other player, by the same
    // order the results use.
    auto won = db_.query(
        "SELECT COUNT(*) AS n FROM answers a WHERE a.player_id = ? AND a.points > 0 "
        "AND EXISTS (SELECT 1 FROM answers o WHERE o.round_no = a.round_no AND o.room = a.room "
        "AND o.player_id <> a.player_id) "
        "AND NOT EXISTS (SELECT 1 FROM answers b WHERE b.round_no = a.round_no AND b.room = a.room "
        "AND b.player_id <> a.player_id AND (b.points > a.points OR (b.points = a.points AND "
        "(b.longest_len > a.longest_len OR (b.longest_len = a.longest_len AND b.posted_us < a.posted_us)))))",
        {player_id});
    if (!won.ok()) return won.error();
    // A round counts when someone else answered in the same round and room and nobody beats this
    // player on points, then longest word, then earlier post. With 12 points and a longest length
    // of 6 on both sides, a post at 90 beats one at 100. If all three are equal, neither beats the
    // other and both count it as won. A change to the ranking order elsewhere must be repeated in
    // this query.
    s.rounds_won = won->front().get_int("n");
    return s;
}

}  // namespace wz::legacy
