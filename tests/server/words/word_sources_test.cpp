/*
 * Covers the path from raw word lists to a dictionary file: the filter for playable words, the
 * reader for Hunspell files, and the command-line tool that builds and measures a .dawg. The
 * filter and reader are called directly, while the tool runs as a separate process and is judged
 * by its exit code, its printed text and the files it leaves.
 */
#include "server/tools/word_sources.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/core/words/dawg.h"
#include "tests/support/temp_dir.h"

namespace wz::server {
namespace {

namespace fs = std::filesystem;

TEST(WordSources, GameWordFilter) {
    struct Row {
        const char* entry;
        bool keep;
    };
    // "itd" and "prof" contain vowels, so a test for missing vowels would not be enough to drop
    // the abbreviations. "quiz" fails on a letter outside the Polish alphabet, and "\xC5" is the
    // first byte of a two-byte UTF-8 letter with the second cut off.
    const Row rows[] = {
        {"kot", true},        {"żółw", true},        {"źdźbło", true},           {"Warszawa", false},
        {"PKP", false},       {"iPhone", false},     {"mgr", false},             {"tzw", false},
        {"itd", false},       {"prof", false},       {"np.", false},             {"ab", false},
        {"abc", true},        {"quiz", false},       {"e-mail", false},          {"a priori", false},
        {"2kot", false},      {"\xC5", false},       {"", false},
        {"konstantynopolit", true},   // 16 letters
        {"konstantynopolita", false}, // 17
    };
    for (const auto& r : rows) EXPECT_EQ(dict::is_game_word(r.entry), r.keep) << r.entry;
}

class WordSourcesFiles : public ::testing::Test {
protected:
    void write(const fs::path& name, const std::string& bytes) {
        // Binary mode keeps the ISO-8859-2 bytes and the "\r\n" line ending exactly as the test
        // wrote them.
        std::ofstream out(dir_ / name, std::ios::binary);
        out << bytes;
    }
    int run_tool(const std::string& args) {
        // Each run overwrites out.txt with both output streams, so a test must read it before the
        // next call.
        const std::string cmd = std::string(WZ_DICT_TOOL) + " " + args + " >" + (dir_ / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        // A tool killed by a signal gives -1, which matches none of the expected exit codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const wz::test::TempDir tmp_{"wz-words"};
    // Must stay below tmp_: members are initialised in declaration order, and this one reads tmp_.
    const fs::path dir_ = tmp_.path();
};

TEST_F(WordSourcesFiles, HunspellBaseFormsInTheirOwnEncoding) {
    write("pl.aff", "SET ISO8859-2\nTRY abc\n");
    // "żółw/NO" and "łoś" in ISO-8859-2, a name and a flagless word.
    write("pl.dic", "4\n\xBF\xF3\xB3w/NOsT\n\xB3o\xB6\nWarszawa/X\nkot\n");
    auto forms = dict::read_hunspell_base_forms(dir_ / "pl");
    ASSERT_TRUE(forms.ok()) << forms.error().message;
    // The reader converts to UTF-8 and cuts the flags after the slash, but keeps names; dropping
    // "Warszawa" is left to is_game_word.
    EXPECT_EQ(forms.value(), (std::vector<std::string>{"żółw", "łoś", "Warszawa", "kot"}));

    auto missing = dict::read_hunspell_base_forms(dir_ / "none");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("none.aff"), std::string::npos);
}

TEST_F(WordSourcesFiles, ToolBuildsANamedListAtomically) {
    write("list.txt", "kot\nKOT\nżółw\nWarszawa\nmgr\nkot\r\nab\n");
    ASSERT_EQ(run_tool("--out-dir " + (dir_ / "dict").string() + " --words " + (dir_ / "list.txt").string() +
                       " --name small"),
              0);
    auto d = Dawg::load(dir_ / "dict" / "small.dawg");
    ASSERT_TRUE(d.ok()) << d.error().message;
    EXPECT_EQ(d->word_count(), 2u) << "kot and żółw";
    EXPECT_TRUE(d->contains("żółw"));
    // The capitalised name must be dropped, not lowered and kept.
    EXPECT_FALSE(d->contains("warszawa"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "dict")) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file left";

    ASSERT_EQ(run_tool("--measure " + (dir_ / "dict" / "small.dawg").string() + " --samples 50"), 0);
    std::ifstream out(dir_ / "out.txt");
    const std::string printed((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(printed.find("2 words"), std::string::npos) << printed;
    EXPECT_NE(printed.find("50 random boards: p10 "), std::string::npos) << printed;
    EXPECT_EQ(run_tool("--measure " + (dir_ / "missing.dawg").string()), 1);
}

TEST_F(WordSourcesFiles, ToolRefusesBadArguments) {
    write("list.txt", "kot\n");
    const std::string list = (dir_ / "list.txt").string();
    const std::string out = (dir_ / "dict").string();
    // Exit code 2 stands for arguments the tool refuses, 1 for a file it cannot read, as in the
    // last check here.
    EXPECT_EQ(run_tool("--words " + list + " --name small"), 2) << "no --out-dir";
    EXPECT_EQ(run_tool("--out-dir " + out + " --words " + list + " --name ../escape"), 2);
    EXPECT_EQ(run_tool("--out-dir " + out + " --words " + list), 2) << "--words without --name";
    EXPECT_EQ(run_tool("--out-dir " + out + " --only both"), 2);
    EXPECT_EQ(run_tool("--out-dir " + out + " --bogus"), 2);
    // From the dict folder, "../escape" would have landed here, one level up.
    EXPECT_FALSE(fs::exists(dir_ / "escape.dawg"));
    EXPECT_EQ(run_tool("--out-dir " + out + " --words " + (dir_ / "missing.txt").string() + " --name m"), 1);
}

}  // namespace
}  // namespace wz::server
