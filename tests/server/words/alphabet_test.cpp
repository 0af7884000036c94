/*
 * Checks the alphabet conversions, the tile values, the word scores and the board's neighbour
 * masks against values written out by hand. The alphabet tests pin letter indexes and case
 * conversion, on which the scoring and board tests then build. Many of the inputs are letters that
 * take two bytes in UTF-8, so code that counted bytes instead of letters would fail.
 */
#include "server/core/words/alphabet.h"

#include <gtest/gtest.h>

#include "common/utf8.h"
#include "common/word_rules.h"
#include "server/core/words/board.h"
#include "server/core/words/scoring.h"

namespace wz::server {
namespace {

TEST(Alphabet, EveryLetterRoundTripsThroughBothCases) {
    const std::string order = "aąbcćdeęfghijklłmnńoóprsśtuwyzźż";
    const auto letters = alphabet::to_letters(order);
    ASSERT_TRUE(letters);
    // The string has more bytes than letters, so this also shows that letters are counted. ASSERT
    // stops here before the loop could index a short list.
    ASSERT_EQ(letters->size(), 32u);
    for (int i = 0; i < alphabet::kLetterCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*letters)[i], i) << "alphabet order";
        EXPECT_EQ(alphabet::upper(i), wz::utf8::upper(alphabet::lower(i)));
        EXPECT_EQ(alphabet::index_of(alphabet::upper(i)), i);
        EXPECT_EQ(alphabet::index_of(alphabet::lower(i)), i);
    }
    EXPECT_EQ(alphabet::to_upper(*letters), wz::utf8::upper(order));
    EXPECT_EQ(alphabet::to_lower(*letters), order);
}

TEST(Alphabet, RejectsWhatIsNotOneLetter) {
    struct Row {
        const char* name;
        std::string text;
    };
    // The lone byte 0xC5 begins a two-byte letter such as "ł" but lacks its second byte. The
    // overlong pair C1 A1 carries the bits of 0x61, "a", so a decoder that only joins bits would
    // wrongly accept it.
    const Row rows[] = {
        {"empty", ""},          {"q", "q"},       {"V", "V"},          {"x", "x"},
        {"two letters", "ab"},  {"digit", "1"},   {"umlaut", "ü"},     {"lone lead byte", "\xC5"},
        {"overlong a", "\xC1\xA1"}, {"space", " "}, {"letter and dot", "a."},
    };
    for (const auto& row : rows) EXPECT_FALSE(alphabet::index_of(row.text)) << row.name;
    EXPECT_FALSE(alphabet::to_letters("kot.")) << "a dot is not a letter";
    EXPECT_FALSE(alphabet::to_letters("quiz")) << "q is not in the alphabet";
    EXPECT_FALSE(alphabet::to_letters("\xC5")) << "truncated UTF-8";
}

TEST(Alphabet, TileValuesFollowTheTable) {
    const std::pair<const char*, int> rows[] = {
        {"A", 1}, {"Ą", 5}, {"B", 3}, {"C", 2}, {"Ć", 6}, {"D", 2}, {"E", 1}, {"Ę", 5},
        {"F", 5}, {"G", 3}, {"H", 3}, {"I", 1}, {"J", 3}, {"K", 2}, {"L", 2}, {"Ł", 3},
        {"M", 2}, {"N", 1}, {"Ń", 7}, {"O", 1}, {"Ó", 5}, {"P", 2}, {"R", 1}, {"S", 1},
        {"Ś", 5}, {"T", 2}, {"U", 3}, {"W", 1}, {"Y", 2}, {"Z", 1}, {"Ź", 9}, {"Ż", 5},
    };
    for (const auto& [letter, value] : rows) EXPECT_EQ(alphabet::value_of(letter), value) << letter;
    EXPECT_FALSE(alphabet::value_of("Q"));
    EXPECT_FALSE(alphabet::value_of("ź")) << "the table is keyed by upper case";
}

TEST(Scoring, ClassicAndRoyalePointsCountLettersNotBytes) {
    struct Row {
        const char* word;
        int classic;
        int royale;
    };
    // In these rows a non-empty word of n letters has (n - 2) squared classic points: 3 letters
    // give 1, 4 give 4, 6 give 16. Royale adds a length reward to the tile values: "żółć" is 19 +
    // 3 = 22, though it takes 8 bytes.
    const Row rows[] = {
        {"", 0, 0},
        {"AB", 0, 4},           // 1 + 3, no length reward
        {"KOT", 1, 5},          // 2 + 1 + 2
        {"ŹDŹBŁO", 16, 9 + 2 + 9 + 3 + 3 + 1 + 15},
        {"żółć", 4, 5 + 5 + 3 + 6 + 3},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(wz::word_rules::classic_points(r.word), r.classic) << r.word;
        EXPECT_EQ(royale_word_points(r.word), r.royale) << r.word;
    }
}

TEST(Board, NeighboursAreTheEightSurroundingTiles) {
    // Corner, edge and middle tiles have 3, 5 and 8 neighbours.
    EXPECT_EQ(kNeighbours[0], (1u << 1) | (1u << 4) | (1u << 5));
    EXPECT_EQ(kNeighbours[1], (1u << 0) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6));
    // Bit n stands for tile n, counted row by row on a board four tiles wide. 0x0757 has bits 0,
    // 1, 2, 4, 6, 8, 9 and 10 set: the ring around tile 5.
    EXPECT_EQ(kNeighbours[5], 0x0757u);
    EXPECT_EQ(kNeighbours[15], (1u << 10) | (1u << 11) | (1u << 14));
    for (int i = 0; i < kBoardTiles; ++i) {
        EXPECT_EQ(kNeighbours[i] & (1u << i), 0u) << "tile " << i << " is not its own neighbour";
        for (int j = 0; j < kBoardTiles; ++j) {
            // Neighbourhood must be mutual: if j is in the mask of i, then i is in the mask of j.
            EXPECT_EQ((kNeighbours[i] >> j) & 1u, (kNeighbours[j] >> i) & 1u) << i << " and " << j;
        }
    }
}

TEST(Board, ConvertsBetweenTextsAndLetters) {
    Board board;
    const char* texts[] = {"A", "Ą", "b", "Ż", "E", "Ł", "O", "Ś", "Z", "Ź", "N", "Ń", "C", "Ć", "U", "Ó"};
    for (int i = 0; i < 16; ++i) board.letters[i] = texts[i];
    const auto letters = to_letters(board);
    ASSERT_TRUE(letters);
    const Board back = to_board(*letters);
    EXPECT_EQ(back.letters[2], "B") << "texts come back upper-case";
    EXPECT_EQ(back.letters[3], "Ż");
    // One tile that is not a letter makes the whole conversion fail, and so does an empty one
    // below.
    board.letters[7] = "Q";
    EXPECT_FALSE(to_letters(board));
    board.letters[7] = "";
    EXPECT_FALSE(to_letters(board));
}

}  // namespace
}  // namespace wz::server
