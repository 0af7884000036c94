// The legacy store over a real SQLite file: files made before schema versions
// and the answers the group committer writes in batches.
#include "server/legacy/store.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "server/core/storage/sqlite_database.h"

namespace wz::legacy {
namespace {

namespace fs = std::filesystem;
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

class LegacyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "wz-legacy-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        reopen();
    }
    void TearDown() override {
        db_.reset();
        fs::remove_all(dir_);
    }
    void reopen() {
        db_.reset();
        auto opened = SqliteDatabase::open(dir_ / "legacy.db");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        db_ = std::move(opened.value());
    }

    fs::path dir_;
    std::unique_ptr<SqliteDatabase> db_;
};

TEST_F(LegacyStoreTest, FileFromBeforeVersionsKeepsItsDataAcrossUpgrades) {
    ASSERT_TRUE(db_->execute_script(kUnversionedSchema).ok());
    LegacyStore old_store(*db_);
    Player ala;
    ala.id = 11;
    ala.login_key = "phone-11";
    ala.display_name = "Ala";
    ASSERT_EQ(old_store.create_player(ala).value(), CreateOutcome::created);
    ASSERT_TRUE(old_store.add_session("token-hash", 11, 9'000).ok());
    ASSERT_TRUE(LegacyStore::insert_round_player(*db_, 3, "", 11).ok());
    StoredAnswer answer{.round = 3, .room = "", .player_id = 11, .points = 40, .words = 6, .longest = "ŻÓŁW",
                        .longest_length = 4, .posted_us = 77, .week = "2026-W01", .word_list = "KOT,ŻÓŁW"};
    ASSERT_TRUE(LegacyStore::insert_answer(*db_, answer).value());

    for (int open = 1; open <= 2; ++open) {
        reopen();
        auto migrated = LegacyStore::create_schema(*db_);
        ASSERT_TRUE(migrated.ok()) << "open " << open << ": " << migrated.error().message;
        EXPECT_EQ(db_->schema_version().value(), 1) << "open " << open;
        LegacyStore store(*db_);
        EXPECT_EQ(store.find_by_id(11).value()->display_name, "Ala");
        EXPECT_EQ(store.find_session("token-hash", 1'000).value()->first, 11);
        EXPECT_EQ(store.count_round_players(3, "").value(), 1);
        auto results = store.round_results(3, "").value();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().points, 40);
        EXPECT_EQ(store.week_scores("2026-W01").value().front().points, 40);
    }
}

}  // namespace
}  // namespace wz::legacy
