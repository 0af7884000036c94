/*
 * Checks dealing and word digests with fixed secrets, rooms and rounds, so results repeat from run
 * to run. A secret, room and round give a numbered series of candidate boards; the tests rebuild
 * that series with candidate_board, count its words with the solver, and so know what deal_round
 * must pick. The digest tests stand apart and compare against MD5 values worked out on the spot.
 */
#include "server/core/words/dealer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/md5.h"
#include "server/core/words/digests.h"
#include "server/core/words/solver.h"

namespace wz::server {
namespace {

// A dictionary small enough to build per test, big enough that boards vary
// in word count.
Dawg small_dictionary() {
    // The loops push 12 * 12 * 3 = 432 entries but only 300 distinct words, since the "t" form
    // ignores b: "kot" goes in twelve times. from_words has to accept such repeats.
    std::vector<std::string> words;
    const char* syllables[] = {"ko", "ta", "no", "ra", "ma", "sa", "li", "pe", "wo", "da", "zi", "ce"};
    for (const char* a : syllables) {
        for (const char* b : syllables) {
            words.push_back(std::string(a) + b);
            words.push_back(std::string(a) + "t");
            words.push_back(std::string(a) + b + "k");
        }
    }
    return Dawg::from_words(words).value();
}

TEST(Dealer, SameInputsSameBoardOtherInputsOtherBoards) {
    const Dawg d = small_dictionary();
    const DealerOptions opt{.min_words = 3, .max_attempts = 100};
    const Board a = deal(d, "secret", "", 42, opt);
    EXPECT_EQ(deal(d, "secret", "", 42, opt), a);
    EXPECT_NE(deal(d, "secret", "abc123", 42, opt), a) << "room";
    EXPECT_NE(deal(d, "secret", "", 43, opt), a) << "round";
    EXPECT_NE(deal(d, "other", "", 42, opt), a) << "secret";
    EXPECT_NE(deal(d, "secret", "", -42, opt), a) << "negative round";
    // The fields are separated, so moving a character between them matters.
    EXPECT_NE(candidate_board("secret", "1", 2, 0), candidate_board("secret", "", 12, 0));
    for (const auto& letter : a.letters) EXPECT_TRUE(alphabet::index_of(letter)) << letter;
}

TEST(Dealer, KeepsOnlyBoardsThatReachTheMinimum) {
    const Dawg d = small_dictionary();
    Solver solver(d);
    std::vector<std::size_t> counts;
    for (int i = 0; i < 200; ++i) counts.push_back(solver.count(candidate_board("s", "", 1, i)));
    std::sort(counts.begin(), counts.end());
    // Index 180 of 200 sorted counts leaves 20 candidates at or above p90, so about one board in
    // ten passes. With 200 attempts a round is then very unlikely to run out before it finds one.
    const std::size_t p90 = counts[180];
    ASSERT_GT(p90, 0u);
    int skipped = 0;
    for (int round = 0; round < 40; ++round) {
        const DealtBoard dealt = deal_round(d, "s", "room01", round, {.min_words = p90, .max_attempts = 200});
        const auto words = solve(d, dealt.board);
        EXPECT_GE(words.size(), p90) << "round " << round;
        EXPECT_EQ(dealt.words, words) << "the words handed out are the board's";
        // attempts includes the board that was kept, so a round whose first candidate passes adds
        // 0.
        skipped += dealt.attempts - 1;
    }
    EXPECT_GT(skipped, 0) << "a minimum at the 90th percentile must skip candidates";
}

TEST(Dealer, AnUnreachableMinimumStillEndsWithTheBestCandidate) {
    const Dawg d = small_dictionary();
    Solver solver(d);
    std::size_t best = 0;
    // Candidates 0 to 24 are the ones deal_round goes through with max_attempts 25, so its
    // fallback must match this maximum.
    for (int i = 0; i < 25; ++i) best = std::max(best, solver.count(candidate_board("s", "r", 9, i)));
    const DealtBoard dealt = deal_round(d, "s", "r", 9, {.min_words = 1'000'000, .max_attempts = 25});
    EXPECT_EQ(dealt.attempts, 25);
    EXPECT_EQ(dealt.words.size(), best);
    EXPECT_EQ(deal_round(d, "s", "r", 9, {.min_words = 5, .max_attempts = 0}).attempts, 1) << "at least one try";
    // With no minimum the first candidate is taken.
    EXPECT_EQ(deal(d, "s", "r", 9), to_board(candidate_board("s", "r", 9, 0)));
}

TEST(Dealer, LettersFollowPolishFrequencies) {
    std::array<int, alphabet::kLetterCount> seen{};
    const int boards = 4000;
    for (int i = 0; i < boards; ++i) {
        for (auto l : candidate_board("freq", "", i, 0)) ++seen[l];
    }
    const double total = boards * 16.0;
    for (int i = 0; i < alphabet::kLetterCount; ++i) {
        // frequency counts in ten-thousandths. A share of 0.09 gives a tolerance of 4 * 0.00113 +
        // 0.0005, about 0.005; the fixed part matters for rare letters, whose deviation is close
        // to 0.
        const double expected = alphabet::frequency(i) / 10000.0;
        // 64000 draws: four standard deviations plus a little.
        const double tolerance = 4 * std::sqrt(expected * (1 - expected) / total) + 0.0005;
        EXPECT_NEAR(seen[i] / total, expected, tolerance) << alphabet::lower(i);
    }
}

TEST(Digests, ClassicAndRoyaleDigestTheUpperCaseWord) {
    EXPECT_EQ(classic_digests({"kot", "ŻÓŁW", "żółw"}),
              (std::vector<std::string>{wz::md5_hex("KOT"), wz::md5_hex("ŻÓŁW"), wz::md5_hex("ŻÓŁW")}));
    const auto royale = royale_digests({"KOT", "żółw"}, "7f3c9a1e5b2d4");
    ASSERT_EQ(royale.size(), 2u);
    EXPECT_EQ(royale[0], (WordDigest{wz::md5_hex("KOT7f3c9a1e5b2d4"), 5}));
    EXPECT_EQ(royale[1], (WordDigest{wz::md5_hex("ŻÓŁW7f3c9a1e5b2d4"), 5 + 5 + 3 + 1 + 3}));
    EXPECT_NE(royale_digests({"KOT"}, "a"), royale_digests({"KOT"}, "b"));
}

}  // namespace
}  // namespace wz::server
