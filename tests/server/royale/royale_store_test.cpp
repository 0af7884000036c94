// The royale store's schema over a real SQLite file made before schema versions.
#include "server/royale/royale_store.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "server/core/storage/sqlite_database.h"

namespace wz::royale {
namespace {

namespace fs = std::filesystem;

// What the server ran at every start before its schema had versions.
constexpr const char* kUnversionedSchema = R"sql(
CREATE TABLE IF NOT EXISTS royale_players (
    user_id TEXT PRIMARY KEY,
    display_name TEXT NOT NULL,
    avatar TEXT NOT NULL,
    updated_ms BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS royale_entries (
    round BIGINT NOT NULL,
    user_id TEXT NOT NULL,
    round_start_ms BIGINT NOT NULL,
    joined_ms BIGINT NOT NULL,
    reported_points INTEGER NOT NULL DEFAULT 0,
    answered INTEGER NOT NULL DEFAULT 0,
    points INTEGER NOT NULL DEFAULT 0,
    longest TEXT NOT NULL DEFAULT '',
    words TEXT NOT NULL DEFAULT '[]',
    PRIMARY KEY (round, user_id)
);
CREATE INDEX IF NOT EXISTS royale_entries_by_start ON royale_entries (round_start_ms);
CREATE INDEX IF NOT EXISTS royale_entries_by_user ON royale_entries (user_id, round);
CREATE TABLE IF NOT EXISTS royale_votes (
    board BIGINT NOT NULL,
    user_id TEXT NOT NULL,
    vote INTEGER NOT NULL,
    voted_ms BIGINT NOT NULL,
    PRIMARY KEY (board, user_id)
);
)sql";

// Builds the file as an unversioned server left it, fills it, then opens it twice through
// create_schema; the words, the vote and the score must read back the same both times.
TEST(RoyaleStoreSchema, FileFromBeforeVersionsKeepsItsDataAcrossUpgrades) {
    std::string pattern = (fs::temp_directory_path() / "wz-royale-store-XXXXXX").string();
    // mkdtemp writes the chosen letters over the six X characters in place, so it needs the
    // string's own buffer; pattern then holds the real directory name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    {
        // db lives only to the end of this block, so this handle is gone before the loop opens the
        // same file again.
        auto db = wz::server::SqliteDatabase::open(dir / "royale.db").value();
        ASSERT_TRUE(db->execute_script(kUnversionedSchema).ok());
        const Player ala{"101", "Ala", ""};
        ASSERT_TRUE(RoyaleStore::join(*db, 4, 1'000, ala, 1'500).ok());
        ASSERT_TRUE(RoyaleStore::post_answers(*db, 4, 1'000, ala, {"KOT"}, 9, "KOT", 2'000).ok());
        ASSERT_TRUE(RoyaleStore::vote(*db, 4, "101", 1, 2'100).value());
    }
    // The first pass meets tables that carry no version; the second meets the file as the first
    // pass left it and must find nothing more to do.
    for (int open = 1; open <= 2; ++open) {
        auto db = wz::server::SqliteDatabase::open(dir / "royale.db").value();
        auto migrated = RoyaleStore::create_schema(*db);
        ASSERT_TRUE(migrated.ok()) << "open " << open << ": " << migrated.error().message;
        // Still 1 on the second pass: opening an upgraded file again must not raise the version.
        EXPECT_EQ(db->schema_version("royale schema").value(), 1) << "open " << open;
        EXPECT_EQ(RoyaleStore::posted_words(*db, 4, "101").value(), std::vector<std::string>{"KOT"});
        EXPECT_EQ(RoyaleStore::stored_vote(*db, 4, "101").value(), 1);
        // 9 is the number handed to post_answers in the first block, so this reads a row written
        // before the upgrade.
        EXPECT_EQ(RoyaleStore::high_score(*db, "101", 5).value(), 9);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace wz::royale
