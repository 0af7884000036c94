/*
 * Exercises a preference store that keeps its data in a JSON file, working on real temporary
 * directories and checking the bytes on disk as well as the store's own answers. Most cases open a
 * store with open_ok, change it, then inspect the directory through read_text and
 * files_starting_with or open the directory again. They cover what persists, what happens to
 * unusable files, which values are refused, and how a failed write is undone. The longest case
 * spawns a separate writer process and kills it repeatedly over one directory. The last case
 * checks the in-memory fake's failure switch and needs no files.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/file_preferences.h"
#include "tests/support/temp_dir.h"

#ifndef WZ_PREFS_WRITER
#error "WZ_PREFS_WRITER is the path of the prefs_writer helper"
#endif

extern char** environ;

namespace wz::platform {
namespace {
namespace fs = std::filesystem;
using wz::test::TempDir;

// A file that is missing or cannot be opened reads as an empty string, not as an error, so a
// caller that cares must check existence or parse the result.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_text(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Looks at the directory itself, not its subdirectories, and throws if it does not exist. The
// order of results is unspecified, so callers rely only on the count or on a single match.
std::vector<fs::path> files_starting_with(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

// Uses EXPECT because the ASSERT macros can only be used in functions returning void. A failed
// open is therefore recorded here and returned as null, and callers stop with ASSERT_TRUE before
// using the pointer.
std::unique_ptr<FilePreferences> open_ok(const fs::path& dir) {
    auto p = FilePreferences::open(dir);
    EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error().message);
    return p.ok() ? std::move(p.value()) : nullptr;
}

TEST(FilePreferences, TypedValuesSurviveReopen) {
    TempDir dir;
    {
        auto prefs = open_ok(dir.path() / "data");  // created on demand
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(prefs->keys().empty());
        ASSERT_TRUE(prefs->set("global_music", true).ok());
        ASSERT_TRUE(prefs->set("global_volume", 0.25).ok());
        ASSERT_TRUE(prefs->set("classic_name", std::string("Zażółć gęślą jaźń")).ok());
        ASSERT_TRUE(prefs->set("whole", 3.0).ok());
        // The batch overwrites "whole" along with adding two keys; false and the empty string are
        // included because they must come back as stored values, distinct from an absent key.
        ASSERT_TRUE(prefs->set_many({{"a_flag", false}, {"a_text", std::string("")}, {"whole", 4.0}}).ok());
        ASSERT_TRUE(prefs->set("doomed", std::string("x")).ok());
        ASSERT_TRUE(prefs->remove("doomed").ok());
        // Removing a key that was never stored counts as success.
        ASSERT_TRUE(prefs->remove("never-there").ok());
    }
    // The first store was destroyed at the end of its scope, so what this one returns has to come
    // from the file.
    auto prefs = open_ok(dir.path() / "data");
    ASSERT_TRUE(prefs);
    // The vector comparison depends on order, so keys() must be sorted. "whole" appears once
    // although it was set twice, and "doomed" is gone.
    EXPECT_EQ(prefs->keys(), (std::vector<std::string>{"a_flag", "a_text", "classic_name", "global_music",
                                                      "global_volume", "whole"}));
    EXPECT_EQ(prefs->get("global_music"), PrefValue(true));
    EXPECT_EQ(prefs->get("a_flag"), PrefValue(false));
    EXPECT_EQ(prefs->get("global_volume"), PrefValue(0.25));
    EXPECT_EQ(prefs->get("whole"), PrefValue(4.0));  // stays a number, not a string or bool
    EXPECT_EQ(prefs->get("classic_name"), PrefValue(std::string("Zażółć gęślą jaźń")));
    EXPECT_EQ(prefs->get("a_text"), PrefValue(std::string("")));
    EXPECT_FALSE(prefs->get("doomed").has_value());
    EXPECT_TRUE(files_starting_with(dir.path() / "data", "preferences.json.tmp-").empty());
}

TEST(FilePreferences, BadFileIsMovedAsideAndStoreStartsEmpty) {
    // The last three rows are valid JSON, so parsing is not enough: the top level must be an
    // object and its values must be of a supported kind. One bad entry condemns the file, so "a"
    // in the null row is not kept either. The junk row passes its length, 4, because its leading
    // NUL would otherwise end the string at once.
    struct Row { const char* name; std::string contents; } rows[] = {
        {"truncated", R"({"global_music": tr)"},
        {"empty file", ""},
        {"binary junk", std::string("\0\xff\xfe{", 4)},
        {"array", "[1, 2]"},
        {"null value", R"({"a": 1, "b": null})"},
        {"nested object", R"({"a": {"b": 1}})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::path file = dir / FilePreferences::kFileName;
        write_text(file, row.contents);

        testing::internal::CaptureStderr();
        auto prefs = open_ok(dir.path());
        std::string console = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(prefs->keys().empty());

        auto aside = files_starting_with(dir.path(), "preferences.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // What follows the prefix is the time stamp. Only its length, 16 characters, is compared,
        // so the result does not depend on the clock.
        std::string stamp = aside[0].filename().string().substr(std::string("preferences.json.corrupt-").size());
        EXPECT_EQ(stamp.size(), std::string("20261223T092000Z").size()) << stamp;
        EXPECT_EQ(read_text(aside[0]), row.contents);  // kept for inspection, untouched
        EXPECT_FALSE(fs::exists(file));
        // The report must be a single line naming both the original path and the new one, so a
        // user can find the moved file.
        EXPECT_NE(console.find(file.string()), std::string::npos) << console;
        EXPECT_NE(console.find(aside[0].string()), std::string::npos) << console;
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;

        // The old name is free again, so the next write creates a fresh file that a second store
        // can load.
        ASSERT_TRUE(prefs->set("k", 1.0).ok());
        auto reopened = open_ok(dir.path());
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->get("k"), PrefValue(1.0));
    }
}

TEST(FilePreferences, UnreadableFileIsMovedAside) {
    TempDir dir;
    fs::create_directory(dir / FilePreferences::kFileName);  // opens, but read() fails
    testing::internal::CaptureStderr();
    auto prefs = open_ok(dir.path());
    // Ends the capture and drops the text; this case does not check the message.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(files_starting_with(dir.path(), "preferences.json.corrupt-").size(), 1u);
    EXPECT_TRUE(prefs->set("k", true).ok());
}

TEST(FilePreferences, RejectedValuesChangeNothing) {
    TempDir dir;
    auto prefs = open_ok(dir.path());
    ASSERT_TRUE(prefs);
    ASSERT_TRUE(prefs->set("keep", 1.0).ok());
    std::string before = read_text(prefs->file_path());
    // NaN and infinity have no JSON representation. The byte 0xC5 opens a two-byte UTF-8 sequence
    // that never gets its second byte, and 0xFF cannot occur in UTF-8 at all.
    struct Row { const char* name; std::string key; PrefValue value; } rows[] = {
        {"nan", "x", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", "x", std::numeric_limits<double>::infinity()},
        {"empty key", "", 1.0},
        {"invalid utf-8 value", "x", std::string("\xc5")},
        {"invalid utf-8 key", "\xff", 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(prefs->set(row.key, row.value).ok());
        // One bad value spoils the whole batch.
        EXPECT_FALSE(prefs->set_many({{"fine", 2.0}, {row.key, row.value}}).ok());
        // "fine" comes first in the batch, so a store that applied entries one at a time would
        // have kept it before reaching the bad one.
        EXPECT_FALSE(prefs->get("fine").has_value());
        EXPECT_EQ(read_text(prefs->file_path()), before);
    }
    EXPECT_EQ(prefs->keys(), std::vector<std::string>{"keep"});
}

TEST(FilePreferences, FailedWriteKeepsPreviousValues) {
    TempDir dir;
    fs::path data = dir / "data";
    auto prefs = open_ok(data);
    ASSERT_TRUE(prefs);
    ASSERT_TRUE(prefs->set("k", std::string("old")).ok());
    fs::remove_all(data);  // nowhere left to write the temp file
    auto s = prefs->set("k", std::string("new"));
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find(data.string()), std::string::npos) << s.error().message;
    // The value in memory must still match the last successful write, not the one that failed.
    EXPECT_EQ(prefs->get("k"), PrefValue(std::string("old")));
    // Removing a present key has to write too, so it fails the same way and the key stays.
    EXPECT_FALSE(prefs->remove("k").ok());
    EXPECT_TRUE(prefs->get("k").has_value());
}

TEST(FilePreferences, LeftoverTempFilesAreRemovedOnOpen) {
    TempDir dir;
    // Only the store's own temp prefix marks a file for removal; the second file differs in its
    // base name and must survive.
    write_text(dir / "preferences.json.tmp-abc123", "{\"half\": ");
    write_text(dir / "other.json.tmp-abc123", "not ours");
    auto prefs = open_ok(dir.path());
    ASSERT_TRUE(prefs);
    EXPECT_FALSE(fs::exists(dir / "preferences.json.tmp-abc123"));
    EXPECT_TRUE(fs::exists(dir / "other.json.tmp-abc123"));
}

// A writer killed with SIGKILL at random moments must leave a file that
// parses and holds the last acknowledged value or the one in flight.
TEST(FilePreferences, SurvivesKillDuringWrites) {
    // Shared by the twelve rounds: each new writer reads the stored counter and continues from it,
    // so damage left by one kill would also show up in the next round.
    TempDir dir;
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> pause_us(0, 30'000);
    long last_seen = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe's write end, which carries one line per finished
        // write.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // argv needs writable char pointers, so the path and the directory are held in named
        // strings that outlive the spawn call.
        std::string program = WZ_PREFS_WRITER, data = dir.path().string();
        char* argv[] = {program.data(), data.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);

        // Wait for the first acknowledged write, then kill at a random moment.
        std::string acks;
        char buf[4096];
        while (acks.find('\n') == std::string::npos) {
            ssize_t n = ::read(out[0], buf, sizeof buf);
            ASSERT_GT(n, 0) << "writer died before its first write";
            acks.append(buf, static_cast<size_t>(n));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // False if the writer exited by itself, for example with status 1 after a failed write, in
        // which case the kill tested nothing.
        EXPECT_TRUE(WIFSIGNALED(status));
        // Collects acknowledgements still sitting in the pipe. The loop ends at end of file, which
        // arrives only because the child is dead and the parent has closed its own copy of the
        // write end.
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) acks.append(buf, static_cast<size_t>(n));
        ::close(out[0]);

        long acked = 0;
        std::istringstream lines(acks);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) acked = std::stol(line);
        // The writer starts one above the stored counter. If the last round ended at 7, the first
        // line now is 8, so the last acknowledged number must exceed 7.
        ASSERT_GT(acked, last_seen);

        // Read directly before a store is opened, since opening could move a bad file aside and
        // hide the damage.
        std::string text = read_text(dir / FilePreferences::kFileName);
        auto doc = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "file does not parse after kill";
        ASSERT_TRUE(doc.is_object());
        long counter = doc.at("counter").get<long>();
        // The kill can land after a write has replaced the file but before its number is printed.
        // With 41 as the last line read, the file may hold 41 or 42; 40 would mean an acknowledged
        // write was lost.
        EXPECT_TRUE(counter == acked || counter == acked + 1) << "counter " << counter << ", acked " << acked;
        // Both values were stored in one batch, so a mismatch would mean the file mixes two
        // writes.
        EXPECT_EQ(doc.at("text").get<std::string>(), "value-" + std::to_string(counter));
        last_seen = counter;

        auto prefs = open_ok(dir.path());  // leftovers cleaned, nothing moved aside
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->get("counter"), PrefValue(static_cast<double>(counter)));
        EXPECT_TRUE(files_starting_with(dir.path(), "preferences.json.corrupt-").empty());
    }
}

TEST(MemoryPreferences, FailsExactlyTheNextWrite) {
    MemoryPreferences prefs;
    ASSERT_TRUE(prefs.set("a", 1.0).ok());
    prefs.fail_next_write("disk full");
    // The armed failure covers the whole batch: "a" keeps its old value and "b" is not added. The
    // next write then succeeds without any reset.
    auto s = prefs.set_many({{"a", 2.0}, {"b", true}});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, "disk full");
    EXPECT_EQ(prefs.get("a"), PrefValue(1.0));
    EXPECT_FALSE(prefs.get("b").has_value());
    EXPECT_TRUE(prefs.set("b", true).ok());
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"a", "b"}));
    // Counts the two successful set calls; the failed batch is not included.
    EXPECT_EQ(prefs.write_count(), 2);
}

}  // namespace
}  // namespace wz::platform
