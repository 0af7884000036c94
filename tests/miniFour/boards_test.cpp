// The boards file: the parsing rule on small texts, and the shipped file
// checked line by line.
#include "client/app/scenes/miniFour/boards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "common/utf8.h"

namespace wz::app::miniFour {
namespace {

using Words = std::vector<std::vector<std::string>>;

// Reduces boards to their word lists, so a row can state its expectation as plain nested vectors.
Words words_of(const std::vector<Board>& boards) {
    Words out;
    for (const auto& b : boards) out.push_back(b.words);
    return out;
}

TEST(BoardsParse, Rules) {
    struct Row {
        const char* name;
        std::string text;
        Words expected;
    };
    // Two rows show more than their names say. "kot a" is five characters, so the cut leaves "KOT
    // " with the space counted as a character. "żółwie" becomes ŻÓŁW because the cut counts
    // characters, not bytes: ż, ó and ł take two bytes each in UTF-8.
    const Row rows[] = {
        {"key word first, all words accepted", "kota,tako\n", {{"KOTA", "TAKO"}}},
        {"empty fields skipped", ",,kot a,,", {{"KOT "}}},
        {"fields cut to four characters, Polish upper case", "żółwie,łąka\n", {{"ŻÓŁW", "ŁĄKA"}}},
        {"lines without a field skipped", "\n,,\nraki\n\n", {{"RAKI"}}},
        {"CRLF line ends, no newline at the end", "mapa,pama\r\nlato", {{"MAPA", "PAMA"}, {"LATO"}}},
        {"a key word too short for the pad skipped", "kot,tok\nlis,sil\n", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(words_of(parse_boards(r.text)), r.expected) << r.name;
}

// The match is exact: OKTA is an anagram of KOTA but not listed, and "kota" is refused even though
// the parser upper-cases what it reads.
TEST(BoardsParse, AcceptsOnlyListedWords) {
    const auto boards = parse_boards("KOTA,TAKO");
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_TRUE(boards[0].accepts("TAKO"));
    EXPECT_FALSE(boards[0].accepts("OKTA"));
    EXPECT_FALSE(boards[0].accepts("kota"));
}

TEST(BoardsParse, MissingFileNamesItAndTheReason) {
    auto read = read_boards("/nonexistent/boards.txt");
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find("/nonexistent/boards.txt: "), std::string::npos);
}

const std::string kPolish = "AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ";

// Keeps empty fields between commas: "A,,B" gives three fields here but two from the parser, so
// comparing the two exposes the gap.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) out.push_back(field);
    return out;
}

// A multiset counts repeated letters; a plain set would take MAMA and MMMA for anagrams.
std::multiset<char32_t> letters_of(const std::string& word) {
    auto cps = utf8::decode(word);
    return {cps.begin(), cps.end()};
}

TEST(ShippedBoards, EveryLineIsAPlayableBoard) {
    const std::string path = std::string(WZ_RESOURCES_DIR) + "/miniFour/boards.txt";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    const auto alphabet = utf8::decode(kPolish);

    // Spans the whole file, while `seen` below starts anew on each line. The game remembers recent
    // boards by key word alone, so two boards sharing one could not be told apart.
    std::set<std::string> keys;
    std::istringstream lines(text.str());
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        // Parsing line by line lets a failure name its line. The size check must stop the test,
        // since parsed[0] is read next; a blank line fails here too.
        const auto parsed = parse_boards(line);
        ASSERT_EQ(parsed.size(), 1u) << "line " << n << ": " << line;
        const auto& words = parsed[0].words;
        // The parsing rule leaves every field as it stands: no empty field, none cut, none in lower case.
        EXPECT_EQ(split(line), words) << "line " << n;
        std::set<std::string> seen;
        for (const auto& w : words) {
            const auto cps = utf8::decode(w);
            EXPECT_EQ(cps.size(), 4u) << "line " << n << ": " << w;
            for (char32_t c : cps)
                EXPECT_NE(std::find(alphabet.begin(), alphabet.end(), c), alphabet.end())
                    << "line " << n << ": " << w << " has a letter outside the Polish alphabet";
            EXPECT_EQ(letters_of(w), letters_of(words[0])) << "line " << n << ": " << w << " is no anagram";
            EXPECT_TRUE(seen.insert(w).second) << "line " << n << ": " << w << " twice";
        }
        EXPECT_TRUE(keys.insert(words[0]).second) << "line " << n << ": key word " << words[0] << " again";
    }
    EXPECT_GE(n, 1000);
    // Each line counted in n gave exactly one board above, so reading the file whole must give the
    // same number.
    EXPECT_EQ(read_boards(path)->size(), static_cast<std::size_t>(n)) << "the game reads every line";
}

}  // namespace
}  // namespace wz::app::miniFour
