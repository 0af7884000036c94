// Schema versions over a real SQLite file: new files, files from before
// versions, failures that must leave the file untouched, and files from a
// newer program.
#include "server/core/storage/migrations.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "server/core/storage/sqlite_database.h"
#include "tests/server/support/sqlite_file_test.h"

using namespace wz::server;
namespace fs = std::filesystem;

namespace {

// IF NOT EXISTS lets these statements run on a file that already has the table and the index,
// which is how an unversioned file is adopted without losing its rows.
const Migration kFirst{1, "notes", {"CREATE TABLE IF NOT EXISTS notes (id BIGINT PRIMARY KEY, body TEXT NOT NULL)",
                                     "CREATE INDEX IF NOT EXISTS notes_body ON notes (body)"}};
// A data step as well, so a rerun would show as a second row.
const Migration kSecond{2, "tags", {"CREATE TABLE tags (note BIGINT NOT NULL, tag TEXT NOT NULL)",
                                     "INSERT INTO tags (note, tag) VALUES (0, 'migrated')"}};
// Its number matters twice: after kFirst and kSecond it is a valid third step that fails when run,
// and straight after kFirst it makes a list with a gap.
const Migration kBroken{3, "a step that cannot run", {"ALTER TABLE nowhere ADD COLUMN x INTEGER"}};

class MigrationsTest : public wz::test::SqliteFileTest {
protected:
    int version() { return db_->schema_version("notes").value(); }
    std::vector<std::string> objects() {
        // SQLite makes an index of its own for a BIGINT PRIMARY KEY and stores no SQL text for it.
        // The filter keeps such indexes out, so only objects made by the migrations are listed.
        auto rows = db_->query("SELECT name FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name");
        std::vector<std::string> names;
        for (const Row& r : rows.value()) names.push_back(r.get_string("name"));
        return names;
    }
    std::int64_t count(const std::string& table) {
        return db_->query("SELECT COUNT(*) AS n FROM " + table).value().front().get_int("n");
    }
    // A file made before versions existed: version 1's statements run as a script.
    void make_unversioned_file_with_a_note() {
        // Running the statements as a plain script sets no version, so the file has the tables of
        // version 1 and still reports 0.
        std::string script;
        for (auto sql : kFirst.statements) script += std::string(sql) + ";\n";
        ASSERT_TRUE(db_->execute_script(script).ok());
        ASSERT_TRUE(db_->execute("INSERT INTO notes (id, body) VALUES (?, ?)", {std::int64_t{7}, "kept"}).ok());
    }

};

TEST_F(MigrationsTest, NewFileGetsEveryVersion) {
    auto done = migrate(*db_, "test schema", {kFirst, kSecond});
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(version(), 2);
    EXPECT_EQ(objects(), (std::vector<std::string>{"notes", "notes_body", "tags"}));
}

TEST_F(MigrationsTest, UnversionedFileIsTakenAsVersionOneAndKeepsItsData) {
    make_unversioned_file_with_a_note();
    ASSERT_EQ(version(), 0);
    // The first pass adopts the file and upgrades it to 2. The second opens a file already at 2
    // and must run nothing: kSecond has no IF NOT EXISTS, so a rerun would fail on the existing
    // tags table.
    for (int open = 1; open <= 2; ++open) {
        reopen();
        auto done = migrate(*db_, "test schema", {kFirst, kSecond});
        ASSERT_TRUE(done.ok()) << "open " << open << ": " << done.error().message;
        EXPECT_EQ(version(), 2) << "open " << open;
        EXPECT_EQ(count("tags"), 1) << "open " << open << ": version 2 ran exactly once";
        EXPECT_EQ(db_->query("SELECT body FROM notes WHERE id = 7")->front().get_string("body"), "kept");
    }
}

TEST_F(MigrationsTest, ReflowedStatementsStillMatchVersionOne) {
    // SQLite keeps the text as written; spacing alone must not refuse a file.
    ASSERT_TRUE(db_->execute_script("CREATE TABLE IF NOT EXISTS notes (id BIGINT PRIMARY KEY,\n"
                                    "    body TEXT NOT NULL);\nCREATE INDEX IF NOT EXISTS notes_body ON notes  (body);")
                    .ok());
    auto done = migrate(*db_, "test schema", {kFirst});
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(version(), 1);
}

TEST_F(MigrationsTest, RefusalsLeaveTheFileAsItWas) {
    // One way for migrate() to refuse. The setup is run before the state is recorded, so what it
    // makes belongs to the state that must survive.
    struct Case {
        const char* name;
        const char* setup;  // script run on the fresh file first
        std::vector<Migration> migrations;
        const char* message;  // part of the refusal
    };
    const std::vector<Case> cases = {
        {"a failing step undoes the earlier ones", "", {kFirst, kSecond, kBroken},
         "migration to version 3 (a step that cannot run) failed, the file is unchanged"},
        {"a failing step undoes an adopted file's upgrade",
         "CREATE TABLE notes (id BIGINT PRIMARY KEY, body TEXT NOT NULL); CREATE INDEX notes_body ON notes (body);",
         {kFirst, kSecond, kBroken}, "migration to version 3"},
        {"a newer file is not touched", "PRAGMA user_version = 9", {kFirst, kSecond},
         "the file is at version 9, newer than this program knows (2); refusing to touch it"},
        {"an unversioned file missing an index", "CREATE TABLE notes (id BIGINT PRIMARY KEY, body TEXT NOT NULL)",
         {kFirst}, "no schema version and is not version 1 (index notes_body is missing)"},
        {"an unversioned file with other columns", "CREATE TABLE notes (id BIGINT PRIMARY KEY, text TEXT)",
         {kFirst, kSecond}, "table notes differs"},
        {"a list with a gap", "", {kFirst, kBroken}, "migration 2 is numbered 3"},
    };
    for (const auto& c : cases) {
        // The connection is closed before its directory is deleted, and reopen() then makes an
        // empty file, so no case sees what an earlier one left.
        db_.reset();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        reopen();
        ASSERT_TRUE(db_->execute_script(c.setup).ok()) << c.name;
        // Taken after the setup, since a refusal has to bring back this state and not an empty
        // file; the case with version 9 must still say 9.
        const int version_before = version();
        const auto objects_before = objects();

        auto done = migrate(*db_, "test schema", c.migrations);
        ASSERT_FALSE(done.ok()) << c.name;
        EXPECT_NE(done.error().message.find(c.message), std::string::npos) << c.name << ": " << done.error().message;
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the schema name.
        EXPECT_EQ(done.error().message.rfind("test schema: ", 0), 0u) << c.name << ": names the schema";
        EXPECT_EQ(version(), version_before) << c.name;
        // Tables made by the steps that did succeed must be gone too. In the first case notes and
        // tags are created before version 3 fails, and the list must be empty again.
        EXPECT_EQ(objects(), objects_before) << c.name;
    }
}

}  // namespace
