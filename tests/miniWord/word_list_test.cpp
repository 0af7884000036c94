/*
 * Tests the reading of the Mini Word list from the smallest piece up: one line split into word and
 * hint, a text filtered and put in upper case, a missing file, and the shipped list. The last test
 * runs both split_line and parse_word_list over the same file, so its line-by-line checks and the
 * parser's own filter have to agree.
 */
#include "client/app/scenes/miniWord/wordList.h"

#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "common/utf8.h"

namespace wz::app::miniWord {
namespace {

// The word starts where its comma-free stretch starts, and the hint runs to the end of the line.
// In "kotek;kicia, kociak; mruczek" the first stretch is "kotek;kicia", so its semicolon splits
// and the later one stays in the hint. A semicolon needs at least one character after it, even a
// comma.
TEST(WordListLine, SplitsAtTheLastSemicolonOfTheFirstStretchThatHasOne) {
    struct Row {
        const char* name;
        const char* line;
        std::optional<WordEntry> expected;
    };
    const Row rows[] = {
        {"word and hint", "balon;rodzaj: aerostat", WordEntry{"balon", "rodzaj: aerostat"}},
        {"commas and semicolons stay in the hint", "kotek;kicia, kociak; mruczek",
         WordEntry{"kotek", "kicia, kociak; mruczek"}},
        {"the last semicolon of the stretch", "a;b;c", WordEntry{"a;b", "c"}},
        {"a stretch before a comma without one is passed", "x,lampa;świeci",
         WordEntry{"lampa", "świeci"}},
        {"a semicolon with only a comma after it", "szafa;,mebel", WordEntry{"szafa", ",mebel"}},
        {"a semicolon at the end counts for nothing", "szafa;", std::nullopt},
        {"no semicolon", "szafa mebel", std::nullopt},
        {"empty line", "", std::nullopt},
        {"a carriage return is not part of the hint", "piłka;futbolówka\r", WordEntry{"piłka", "futbolówka"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(split_line(row.line), row.expected);
    }
}

TEST(WordListText, KeepsFiveLetterWordsInUpperCase) {
    // Length is counted in letters, not bytes: żabka has five letters but six bytes in UTF-8.
    // Dropped are kot with three letters, the line with no semicolon, óśmy with no hint and źrebię
    // with six letters.
    const auto entries = parse_word_list("żabka;płaz\nkot;za krótkie\nbez średnika\nóśmy;\nźrebię;za długie\nwężyk;gad\n");
    const std::vector<WordEntry> expected{{"ŻABKA", "płaz"}, {"WĘŻYK", "gad"}};
    EXPECT_EQ(entries, expected);
}

TEST(WordListFile, AMissingFileIsAnErrorThatNamesIt) {
    auto read = readWordList("/nonexistent/miniWord/words.txt");
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find("/nonexistent/miniWord/words.txt"), std::string::npos);
}

// The shipped list: every line an entry of a five-letter word of the Polish
// alphabet, no word twice, a hint that does not give the word away.
TEST(ShippedWordList, EveryLineIsAGoodEntry) {
    const std::string path = std::string(WZ_SOURCE_DIR) + "/resources/miniWord/words.txt";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    const std::u32string alphabet = U"AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ";
    std::set<std::string> words;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        SCOPED_TRACE("line " + std::to_string(number) + ": " + line);
        const auto entry = split_line(line);
        ASSERT_TRUE(entry.has_value());
        const std::string word = utf8::upper(entry->word);
        const auto letters = utf8::decode(word);
        ASSERT_EQ(letters.size(), 5u);
        for (char32_t c : letters) EXPECT_NE(alphabet.find(c), std::u32string::npos);
        EXPECT_TRUE(words.insert(word).second) << "repeated word";
        EXPECT_FALSE(entry->hint.empty());
        // Finds only the exact form: for LAMPA a hint with "lampa" fails, one with "lampy" passes.
        EXPECT_EQ(utf8::upper(entry->hint).find(word), std::string::npos) << "the hint names the word";
    }
    EXPECT_GE(words.size(), 1000u);
    // Equal counts mean the parser drops no line. The temporary stream lives to the end of the
    // full expression, so its buffer is still there while the string is built.
    EXPECT_EQ(parse_word_list(std::string(std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {})).size(),
              words.size());
}

}  // namespace
}  // namespace wz::app::miniWord
