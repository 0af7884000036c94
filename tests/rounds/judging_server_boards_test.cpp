// The client's judging over boards the server code deals: every word the
// server's solver finds must be accepted with the points the server gives
// it, and words the board does not hold must be rejected.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/scenes/round/roundRules.h"
#include "common/utf8.h"
#include "server/core/words/dealer.h"
#include "server/core/words/solver.h"
#include "server/legacy/judge.h"
#include "server/royale/round_boards.h"
#include "tests/server/legacy/test_words.h"

namespace wz::app::round {
namespace {

using nlohmann::json;
using wz::legacy::testing::test_dawg;

// Present in the test dictionary, so a board may hold them; the test checks
// only the ones the solver did not find on the board.
const std::vector<std::string> kDictionaryWords = {"KOTEK", "OSIEM", "RANEK", "TARCIE", "STOISKO", "ŻÓŁWIK"};
const std::vector<std::string> kNonWords = {"QQQ", "XYZW", "", "K"};

bool contains(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// What the client gets for a field after the server's JSON crossed the wire.
json over_the_wire(const json& field) { return json::parse(field.dump()); }

TEST(JudgingServerBoards, ClassicAcceptsEveryWordOfTheBoardWithTheServersPoints) {
    for (std::int64_t round : {1, 2, 3}) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto dealt = wz::server::deal_round(test_dawg(), "test secret", "abc123", round, {.min_words = 20});
        std::vector<std::string> letters(dealt.board.letters.begin(), dealt.board.letters.end());
        const auto board = wz::legacy::make_board_words(letters, dealt.words);
        const json hashs = over_the_wire(board.hashes);

        const auto words = wz::server::solve(test_dawg(), dealt.board);
        ASSERT_GE(words.size(), 20u);
        int client_total = 0;
        for (const auto& word : words) {
            const auto points = judge_classic_word(hashs, word);
            ASSERT_TRUE(points.has_value()) << word;
            EXPECT_EQ(*points, wz::legacy::judge(board, word).points) << word;
            client_total += static_cast<int>(*points);
        }
        EXPECT_EQ(client_total, board.total_points);

        for (const auto& word : kDictionaryWords) {
            if (!contains(words, word)) {
                EXPECT_EQ(judge_classic_word(hashs, word), std::nullopt) << word;
            }
        }
        for (const auto& word : kNonWords) EXPECT_EQ(judge_classic_word(hashs, word), std::nullopt) << word;
        // Tiles come in upper case; the same letters in lower case are not a traced word.
        EXPECT_EQ(judge_classic_word(hashs, wz::utf8::lower(words.front())), std::nullopt) << words.front();
    }
}

TEST(JudgingServerBoards, RoyaleAcceptsEveryWordOfTheBoardWithTheServersPoints) {
    const std::string salt = "ABC!DEF-123?X";
    wz::royale::RoundBoards boards(test_dawg(), "test secret", salt, {.min_words = 20});
    for (std::int64_t round : {1, 2}) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto board = boards.get(round);
        const json hashs = over_the_wire(board->hashs);

        const auto words = wz::server::solve(test_dawg(), board->board);
        ASSERT_GE(words.size(), 20u);
        for (const auto& word : words) {
            const auto points = judge_royale_word(hashs, word, salt);
            ASSERT_TRUE(points.has_value()) << word;
            EXPECT_EQ(*points, board->points_of(word)) << word;
        }
        for (const auto& word : kDictionaryWords) {
            if (!contains(words, word)) {
                EXPECT_EQ(judge_royale_word(hashs, word, salt), std::nullopt) << word;
            }
        }
        for (const auto& word : kNonWords) EXPECT_EQ(judge_royale_word(hashs, word, salt), std::nullopt) << word;
        EXPECT_EQ(judge_royale_word(hashs, words.front(), "another salt"), std::nullopt) << words.front();
    }
}

}  // namespace
}  // namespace wz::app::round
