#include "server/core/words/solver.h"

#include <gtest/gtest.h>

#include "solver_reference.h"

namespace wz::server {
namespace {

Board board_of(const char* rows) {
    // 16 letters given as one UTF-8 text, row by row.
    const auto letters = alphabet::to_letters(rows);
    EXPECT_TRUE(letters && letters->size() == 16) << rows;
    BoardLetters b{};
    std::copy_n(letters->begin(), 16, b.begin());
    return to_board(b);
}

std::vector<std::vector<alphabet::Letter>> letters_of(const std::vector<std::string>& words) {
    std::vector<std::vector<alphabet::Letter>> out;
    for (const auto& w : words) out.push_back(*alphabet::to_letters(w));
    return out;
}

// Words chosen to hit the cases that matter on the boards below: diagonal
// steps, tiles that would be needed twice, two-letter words, words that need
// all sixteen tiles, Polish letters, words spelled by more than one path.
const std::vector<std::string> kWords = {
    "kot",  "kota", "tok",  "oko",   "ok",      "kok",       "żółw",  "łoś",   "łoż",   "źdźbło", "żół", "wół",
    "ala",  "lala", "alaa", "aaa",   "abcd",    "abcdhgfe",  "abcdhgfeijklponm", "ponm",  "aei",  "ąę",  "ąęś",
    "ćma",  "mać",  "ńoó",  "śćź",   "zab",     "bad",       "dcba",  "fgk",   "afkp",  "dgjm",  "pies", "psa",
};

TEST(Solver, MatchesTheReferenceOnFixedBoards) {
    auto dict = Dawg::from_words(kWords);
    ASSERT_TRUE(dict.ok());
    const auto reference = letters_of(kWords);
    struct Row {
        const char* name;
        const char* letters;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"snake through every tile", "abcdefghijklmnop",
         {"AEI", "FGK", "ABCD", "AFKP", "DCBA", "DGJM", "PONM", "ABCDHGFE", "ABCDHGFEIJKLPONM"}},
        {"polish letters and diagonals", "żółwłoźdćmaśbąęń",
         {"ĄĘŚ", "ĆMA", "ŁOŻ", "ŻÓŁ", "ŻÓŁW"}},
        {"one tile is never used twice", "kotyyyyyyyyyyyyy", {"KOT", "TOK"}},
        {"repeated letters, many paths", "kotaokotkotaokot", {}},
    };
    for (const auto& r : rows) {
        const Board b = board_of(r.letters);
        const auto letters = to_letters(b);
        ASSERT_TRUE(letters) << r.name;
        const auto got = solve(*dict, b);
        EXPECT_EQ(got, testing::reference_solve(reference, *letters)) << r.name;
        if (!r.expected.empty()) {
            EXPECT_EQ(got, r.expected) << r.name;
        }
    }
}

TEST(Solver, CountsDistinctWordsAndReusesItsScratch) {
    auto dict = Dawg::from_words(kWords);
    ASSERT_TRUE(dict.ok());
    Solver solver(*dict);
    const Board many = board_of("kotaokotkotaokot");
    const Board few = board_of("kotyyyyyyyyyyyyy");
    const auto many_words = solve(*dict, many);
    // KOT appears along many paths here and must still count once.
    EXPECT_EQ(std::count(many_words.begin(), many_words.end(), "KOT"), 1);
    EXPECT_EQ(solver.count(*to_letters(many)), many_words.size());
    EXPECT_EQ(solver.count(*to_letters(few)), 2u) << "nothing left over from the previous board";
    EXPECT_EQ(solver.words(*to_letters(many)), many_words);
}

TEST(Solver, InvalidBoardHasNoWords) {
    auto dict = Dawg::from_words(kWords);
    ASSERT_TRUE(dict.ok());
    Board b = board_of("kotaokotkotaokot");
    b.letters[3] = "Q";
    EXPECT_TRUE(solve(*dict, b).empty());
    b.letters[3] = "KO";
    EXPECT_TRUE(solve(*dict, b).empty());
}

TEST(Solver, HandlesBoardsWithThousandsOfWords) {
    // Every 3..10-letter word over {a, b}: a board of only a and b holds
    // most of them, more than the solver's first table takes.
    std::vector<std::string> words;
    for (int n = 3; n <= 10; ++n) {
        for (int bits = 0; bits < (1 << n); ++bits) {
            std::string w;
            for (int i = 0; i < n; ++i) w += (bits >> i) & 1 ? "b" : "a";
            words.push_back(w);
        }
    }
    auto dict = Dawg::from_words(words);
    ASSERT_TRUE(dict.ok());
    const Board b = board_of("abababababababab");
    const auto got = solve(*dict, b);
    EXPECT_GT(got.size(), 1024u);
    EXPECT_EQ(got, testing::reference_solve(letters_of(words), *to_letters(b)));
}

}  // namespace
}  // namespace wz::server
