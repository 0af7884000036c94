/*
 * Checks the file helpers against real files in a temporary directory. Writes go through
 * write_atomically, which fills a temp file and renames it over the target, so the tests look at
 * the contents and also at what else is left in the directory. Failures come back as results whose
 * message names the step that failed, and the tests match on that text.
 */
#include "common/files.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace wz::files {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    // Must stay declared before `dir`: members are initialised in the order of declaration, and
    // `dir` is built from this one's path.
    const wz::test::TempDir tmp_{"wz-files"};
    const fs::path dir = tmp_.path();
};

TEST_F(FilesTest, ReadsWhatWasWrittenAndReplacesWithTheGivenMode) {
    const fs::path file = dir / "a.bin";
    // The length is given because the text contains a NUL, at which a plain literal would end: z,
    // NUL, two bytes for ó and the newline make 5.
    const std::string bytes("z\0ó\n", 5);
    ASSERT_TRUE(write_atomically(file, "old contents, longer than the new").ok());
    ASSERT_TRUE(write_atomically(file, bytes, 0600).ok());
    auto back = read(file);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back.value(), bytes);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "a temp file was left";
}

TEST_F(FilesTest, MissingUnreadableAndDirectoryPathsAreTold) {
    const fs::path missing = dir / "none.json";
    auto r = read(missing);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("none.json: cannot open"), std::string::npos) << r.error().message;
    // A missing file is a success with an empty optional here, whereas read() above reports it as
    // an error.
    auto maybe = read_if_exists(missing);
    ASSERT_TRUE(maybe.ok());
    EXPECT_FALSE(maybe.value().has_value());

    auto of_dir = read_if_exists(dir);  // opens, then read fails with EISDIR
    ASSERT_FALSE(of_dir.ok());
    EXPECT_NE(of_dir.error().message.find("cannot read"), std::string::npos) << of_dir.error().message;
}

TEST_F(FilesTest, AFailedWriteKeepsWhatWasThereAndLeavesNoTemp) {
    // A rename over a non-empty directory fails even for root.
    const fs::path target = dir / "keep";
    fs::create_directory(target);
    ASSERT_TRUE(write_atomically(target / "inside", "kept").ok());
    auto s = write_atomically(target, "lost");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("cannot rename"), std::string::npos) << s.error().message;
    EXPECT_EQ(read(target / "inside").value(), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "a temp file was left";

    auto nowhere = write_atomically(dir / "no-such-dir" / "f", "x");
    ASSERT_FALSE(nowhere.ok());
    EXPECT_NE(nowhere.error().message.find("cannot create a temp file"), std::string::npos);
}

TEST_F(FilesTest, StaleTempsOfThisFileOnlyAreRemoved) {
    for (const char* name : {"p.json.tmp-abc123", "p.json.tmp-zzz", "q.json.tmp-abc123", "p.json"})
        ASSERT_TRUE(write_atomically(dir / name, "x").ok());
    // Takes the final name, not a temp name. Both temps of p.json go, whatever their suffix, while
    // p.json itself and the temp of q.json stay.
    remove_stale_temp_files(dir / "p.json");
    EXPECT_FALSE(fs::exists(dir / "p.json.tmp-abc123"));
    EXPECT_FALSE(fs::exists(dir / "p.json.tmp-zzz"));
    EXPECT_TRUE(fs::exists(dir / "q.json.tmp-abc123"));
    EXPECT_TRUE(fs::exists(dir / "p.json"));
}

}  // namespace
}  // namespace wz::files
