// The legacy store over a real database of either engine: schema versions
// (and SQLite files made before them) and the answers the group committer
// writes in batches.
#include "server/legacy/store.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "server/core/storage/group_committer.h"
#include "server/core/storage/sqlite_database.h"
#include "tests/server/support/backend_test.h"
#include "tests/server/support/sqlite_file_test.h"

namespace wz::legacy {
namespace {

namespace fs = std::filesystem;
using wz::server::PostingPhase;
using wz::server::SqliteDatabase;

// What the server ran at every start before its schema had versions.
constexpr const char* kUnversionedSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id BIGINT PRIMARY KEY,
  login_kind INTEGER NOT NULL,
  login_key TEXT NOT NULL,
  display_name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  added_ms BIGINT NOT NULL,
  UNIQUE (login_kind, login_key)
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL,
  expires_ms BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_player ON sessions (player_id);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_ms);
CREATE TABLE IF NOT EXISTS answers (
  round_no BIGINT NOT NULL,
  room TEXT NOT NULL,
  player_id BIGINT NOT NULL,
  points INTEGER NOT NULL,
  words INTEGER NOT NULL,
  longest TEXT NOT NULL,
  longest_len INTEGER NOT NULL,
  posted_us BIGINT NOT NULL,
  week TEXT NOT NULL,
  word_list TEXT NOT NULL,
  PRIMARY KEY (round_no, room, player_id)
);
CREATE INDEX IF NOT EXISTS answers_week ON answers (week, player_id);
CREATE INDEX IF NOT EXISTS answers_player ON answers (player_id);
CREATE TABLE IF NOT EXISTS round_players (
  round_no BIGINT NOT NULL,
  room TEXT NOT NULL,
  player_id BIGINT NOT NULL,
  PRIMARY KEY (round_no, room, player_id)
);
CREATE INDEX IF NOT EXISTS round_players_player ON round_players (player_id);
)sql";

// Common ground for the answer and schema tests. Posts go through a real group committer, not
// straight to the store, so the outcomes cover both what the store decides within a batch and when
// a post is acknowledged.
class LegacyStoreTest : public wz::test::BackendTest {
protected:

    // Runs the posts through the group committer as one batch; gives per post
    // "stored", "refused" (answered false) or "failed".
    std::vector<std::string> post_in_one_batch(const std::vector<AnswerPost>& posts) {
        // Sized before anything is submitted, because each callback writes to the element of its
        // own post by index.
        std::vector<std::string> outcomes(posts.size());
        wz::server::GroupCommitter committer(*db_);
        std::atomic<bool> release{false};
        wz::test::hold_committer(committer, release);
        for (std::size_t i = 0; i < posts.size(); ++i) {
            const StoredAnswer& a = posts[i].answer;
            // The callback runs later, so it keeps its own copies of the index, the answer and the
            // pointer to the flag. The flag is shared with the submitted post, and that is how the
            // decision made by write_answer_posts reaches the callback.
            committer.submit(&LegacyStore::write_answer_posts, posts[i], [&, i, a, answered = posts[i].answered](wz::Status s) {
                // The status comes first, since the flag says something only about a write that
                // succeeded. "stored" also covers a repeat whose first copy was kept, so it does
                // not prove that this post's points are the ones in the table.
                outcomes[i] = !s.ok() ? "failed" : *answered ? "stored" : "refused";
                // Acknowledged means committed: another connection sees the row.
                if (outcomes[i] == "stored" && !LegacyStore::has_answer(*db_, a.round, a.room, a.player_id).value())
                    outcomes[i] = "acknowledged before its commit";
            });
        }
        release = true;
        // The outcomes are read after this call, so it must not return before the callbacks have
        // run. It also has to come before the end of the function, because release is declared
        // after the committer and is destroyed first.
        committer.stop();
        // The blocker held the committer until every post was queued: the
        // posts share a batch, with it or after it.
        EXPECT_LE(committer.stats().batches, 2u);
        return outcomes;
    }
    // player id → points of the stored answers of the round.
    std::map<std::int64_t, int> stored(std::int64_t round) {
        // Reads the public room only. Collecting into a map drops the ranking order, so the tests
        // can compare players and points alone.
        auto results = LegacyStore(*db_).round_results(round, "");
        std::map<std::int64_t, int> out;
        for (const auto& r : results.value()) out[r.player_id] = r.points;
        return out;
    }

};

// The player id doubles as the posting time, so a higher id posted later and no two players tie.
// The flag starts as false, which means a post the writer never marks is reported as refused.
// Copies of the returned post share that one flag.
AnswerPost post(std::int64_t round, std::int64_t player, int points, PostingPhase phase = PostingPhase::window) {
    StoredAnswer a;
    a.round = round;
    a.player_id = player;
    a.points = points;
    a.longest = "KOT";
    a.longest_length = 3;
    a.posted_us = player;
    a.week = "2026-W01";
    a.word_list = "KOT";
    return AnswerPost{a, phase, std::make_shared<bool>(false)};
}

class AnswerBatchTest : public LegacyStoreTest {
protected:
    // The base class has to set up first, because db_ is used straight after. A failed assertion
    // in here makes GoogleTest skip the test body.
    void SetUp() override {
        LegacyStoreTest::SetUp();
        ASSERT_TRUE(LegacyStore::create_schema(*db_).ok());
        // Login keys and names contain the id because both must be unique among players.
        for (std::int64_t id : {11, 12, 13, 14}) {
            Player p;
            p.id = id;
            p.login_key = "phone-" + std::to_string(id);
            p.display_name = "Gracz " + std::to_string(id);
            ASSERT_EQ(LegacyStore(*db_).create_player(p).value(), CreateOutcome::created);
        }
        // Round 1 was posted in before; rounds 2 and 3 are fresh.
        ASSERT_TRUE(LegacyStore::insert_answer(*db_, post(1, 11, 5).answer).value());
    }
};

// Each TEST_P of this fixture runs once on SQLite and once on PostgreSQL, so the expected outcomes
// must hold for both.
INSTANTIATE_TEST_SUITE_P(Backends, AnswerBatchTest, wz::test::kBothBackends, wz::test::BackendName());

// In the window every first post counts. A late post from a new player counts only if its round
// has no answer yet, and answers earlier in the same batch count as well as those already in the
// table. A player who already has an answer is told "stored" again, but the first copy stays. With
// round 1 holding player 11, late posts by 11, 12, 11 and 13 give stored, refused, stored,
// refused.
TEST_P(AnswerBatchTest, PostsOfOneBatchSeeTheOnesBeforeThem) {
    const auto late = PostingPhase::late, results = PostingPhase::results;
    struct Case {
        const char* name;
        std::vector<AnswerPost> posts;
        std::vector<std::string> outcomes;
        std::map<std::int64_t, int> round_2;  // stored afterwards
    };
    const std::vector<Case> cases = {
        {"two first posts after the window: only the first counts",
         {post(2, 11, 10, late), post(2, 12, 20, late)}, {"stored", "refused"}, {{11, 10}}},
        {"a window post makes a later one refused", {post(2, 11, 10), post(2, 12, 20, late)}, {"stored", "refused"},
         {{11, 10}}},
        {"a repeat in the batch keeps the first copy", {post(2, 11, 10), post(2, 11, 99), post(2, 11, 98, late)},
         {"stored", "stored", "stored"}, {{11, 10}}},
        {"window posts all count", {post(2, 11, 10), post(2, 12, 20), post(2, 13, 30)},
         {"stored", "stored", "stored"}, {{11, 10}, {12, 20}, {13, 30}}},
        {"stored before: a repeat is answered, a first post is refused",
         {post(1, 11, 77, late), post(1, 12, 20, late), post(1, 11, 78, results), post(1, 13, 1, results)},
         {"stored", "refused", "stored", "refused"}, {}},
        {"other rounds are apart", {post(2, 11, 10, late), post(3, 12, 20, late)}, {"stored", "stored"}, {{11, 10}}},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote but keeps the answer from SetUp in round 1, so the
        // cases do not depend on their order.
        ASSERT_TRUE(db_->execute("DELETE FROM answers WHERE round_no > 1").ok());
        EXPECT_EQ(post_in_one_batch(c.posts), c.outcomes) << c.name;
        EXPECT_EQ(stored(2), c.round_2) << c.name;
        // Player 11 posts 77 and 78 to round 1 in one of the cases, and the 5 points from SetUp
        // must survive both.
        EXPECT_EQ(stored(1), (std::map<std::int64_t, int>{{11, 5}})) << c.name << ": the earlier post is untouched";
    }
}

TEST_P(AnswerBatchTest, ManyPostsGoInWithEveryValue) {
    // More than one multi-row statement's worth, and not a power of two.
    std::vector<AnswerPost> posts;
    // Points vary from row to row, starting at 30 for player 1000, so values bound to the wrong
    // row would show up. These ids have no row in players, and storing an answer does not require
    // one.
    for (std::int64_t player = 1000; player < 1000 + 300; ++player) posts.push_back(post(2, player, int(player % 97)));
    // One row in the middle gets multi-byte text and a comma inside a value, to show that neither
    // disturbs the rows around it.
    posts[7].answer.word_list = "ŻÓŁW,KOT";
    posts[7].answer.longest = "ŻÓŁW";
    auto outcomes = post_in_one_batch(posts);
    EXPECT_EQ(outcomes, std::vector<std::string>(300, "stored"));
    // The posts were made in ascending player order, so sorting by player lines row i up with post
    // i.
    auto rows = db_->query("SELECT player_id, points, longest, posted_us, word_list, week FROM answers "
                           "WHERE round_no = 2 ORDER BY player_id");
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
        const auto& a = posts[i].answer;
        const auto& r = (*rows)[i];
        // Stops at the first wrong player: once the rows are out of step, the remaining
        // comparisons would only add noise.
        ASSERT_EQ(r.get_int("player_id"), a.player_id) << i;
        EXPECT_EQ(r.get_int("points"), a.points) << i;
        EXPECT_EQ(r.get_int("posted_us"), a.posted_us) << i;
        EXPECT_EQ(r.get_string("word_list"), a.word_list) << i;
        EXPECT_EQ(r.get_string("longest"), a.longest) << i;
        EXPECT_EQ(r.get_string("week"), a.week) << i;
    }
}

// SQLite's RAISE(ABORT) undoes the current statement and leaves the transaction open, while an
// exception in PostgreSQL fails the transaction until it is rolled back, at least to a savepoint.
// A statement that carries several rows is lost as a whole in both. The same outcomes are expected
// either way, so the other rows have to be written again without the bad one.
TEST_P(AnswerBatchTest, AFailingRowFailsAloneAndTheOthersAreDecidedWithoutIt) {
    // Fails the one documented row, as a full disk or a bad value would.
    const char* trigger =
        GetParam() == wz::test::Backend::sqlite
            ? "CREATE TRIGGER refuse_13 BEFORE INSERT ON answers WHEN NEW.player_id = 13 "
              "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END;"
            : "CREATE FUNCTION refuse_13() RETURNS trigger AS $$ BEGIN "
              "RAISE EXCEPTION 'refused for the test'; END $$ LANGUAGE plpgsql;"
              "CREATE TRIGGER refuse_13 BEFORE INSERT ON answers FOR EACH ROW WHEN (NEW.player_id = 13) "
              "EXECUTE FUNCTION refuse_13();";
    // Runs as a script because the PostgreSQL text holds two statements, the function and its
    // trigger.
    ASSERT_TRUE(db_->execute_script(trigger).ok());
    auto outcomes = post_in_one_batch({post(2, 12, 20), post(3, 13, 30, PostingPhase::late),
                                       post(3, 14, 40, PostingPhase::late), post(2, 11, 10)});
    // Written alone, 14 is the first post of round 3: 13's failed row must not refuse it.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"stored", "failed", "stored", "stored"}));
    // The two posts of round 2 stand first and last in the batch, around the failing one, so the
    // failure must undo neither what came before it nor what follows.
    EXPECT_EQ(stored(2), (std::map<std::int64_t, int>{{11, 10}, {12, 20}}));
    EXPECT_EQ(stored(3), (std::map<std::int64_t, int>{{14, 40}}));
}

// Upgrades from what a database holds: the data of version 1 is kept.
class LegacySchemaTest : public LegacyStoreTest {
protected:
    // Fills the old tables through the current store code. This works only while these store calls
    // need no table or column that version 1 lacks. No schema version is recorded here: the caller
    // either sets version 1 or leaves the database without one.
    void fill_version_one() {
        ASSERT_TRUE(db_->execute_script(kUnversionedSchema).ok());
        LegacyStore old_store(*db_);
        Player ala;
        ala.id = 11;
        ala.login_key = "phone-11";
        ala.display_name = "Ala";
        ASSERT_EQ(old_store.create_player(ala).value(), CreateOutcome::created);
        // The session expires at 9'000 and is looked up at 1'000 after the upgrade, so it must
        // still be found.
        ASSERT_TRUE(old_store.add_session("token-hash", 11, 9'000).ok());
        ASSERT_TRUE(LegacyStore::insert_round_player(*db_, 3, "", 11).ok());
        StoredAnswer answer{.round = 3, .room = "", .player_id = 11, .points = 40, .words = 6, .longest = "ŻÓŁW",
                            .longest_length = 4, .posted_us = 77, .week = "2026-W01", .word_list = "KOT,ŻÓŁW"};
        ASSERT_TRUE(LegacyStore::insert_answer(*db_, answer).value());
    }
    // Migrates at two starts in a row; the data of fill_version_one is there after each.
    void expect_upgrades_keep_version_one_data() {
        // The first pass does the upgrade. The second opens a database that is already at the
        // latest version and must leave both version and data as they are.
        for (int open = 1; open <= 2; ++open) {
            reopen();
            auto migrated = LegacyStore::create_schema(*db_);
            ASSERT_TRUE(migrated.ok()) << "open " << open << ": " << migrated.error().message;
            // The number is the latest schema version. Adding a version means changing it here and
            // in the empty-database test.
            EXPECT_EQ(db_->schema_version("legacy schema").value(), 2) << "open " << open;
            LegacyStore store(*db_);
            EXPECT_EQ(store.find_by_id(11).value()->display_name, "Ala");
            EXPECT_EQ(store.find_session("token-hash", 1'000).value()->first, 11);
            EXPECT_EQ(store.count_round_players(3, "").value(), 1);
            auto results = store.round_results(3, "").value();
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results.front().points, 40);
            // The week's total is built from the answers, so it equals the single answer's 40
            // points. An upgrade that copied the row twice would show here.
            EXPECT_EQ(store.week_scores("2026-W01").value().front().points, 40);
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, LegacySchemaTest, wz::test::kBothBackends, wz::test::BackendName());

TEST_P(LegacySchemaTest, VersionOneIsUpgradedWithItsData) {
    fill_version_one();
    // Marks the old tables as version 1, so create_schema starts from a recorded version.
    ASSERT_TRUE(db_->set_schema_version("legacy schema", 1).ok());
    expect_upgrades_keep_version_one_data();
}

TEST_P(LegacySchemaTest, AnEmptyDatabaseGetsTheLatestSchema) {
    ASSERT_TRUE(LegacyStore::create_schema(*db_).ok());
    EXPECT_EQ(db_->schema_version("legacy schema").value(), 2);
    Player ala;
    ala.id = 11;
    ala.login_key = "phone-11";
    ala.display_name = "Ala";
    EXPECT_EQ(LegacyStore(*db_).create_player(ala).value(), CreateOutcome::created);
    // The second attempt repeats the id, the login and the name all at once, and the taken login
    // is what gets reported.
    EXPECT_EQ(LegacyStore(*db_).create_player(ala).value(), CreateOutcome::login_taken);
}

// Only SQLite files predate versions.
class LegacyFileTest : public LegacySchemaTest {};
// A fixture of its own is needed because backends are chosen per fixture: a test added to
// LegacySchemaTest would run on PostgreSQL too.
INSTANTIATE_TEST_SUITE_P(Backends, LegacyFileTest, ::testing::Values(wz::test::Backend::sqlite), wz::test::BackendName());

// No version is set here, so create_schema has to cope with tables that exist but carry no number,
// and still end at version 2.
TEST_P(LegacyFileTest, FileFromBeforeVersionsKeepsItsDataAcrossUpgrades) {
    fill_version_one();
    expect_upgrades_keep_version_one_data();
}

}  // namespace
}  // namespace wz::legacy
