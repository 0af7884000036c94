// The round's own state, apart from the widgets: judging through the mode's
// rule, each word counted once, the score summed and the order kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/app/scenes/round/roundRules.h"
#include "client/app/scenes/round/roundState.h"
#include "common/md5.h"

namespace wz::app::round {
namespace {

using nlohmann::json;

TEST(RoundState, WordsCountOnceInTheOrderFoundAndTheScoreSums) {
    RoundState state(judge_classic_word);
    state.start(json{md5_hex("KOT"), md5_hex("KOTY"), md5_hex("KO"), md5_hex("ŻÓŁWY")});
    const struct {
        const char* word;
        Verdict verdict;
        long long score;
    } traces[] = {
        {"KOTY", Verdict::good, 4},
        {"KOT", Verdict::good, 5},
        {"KOTY", Verdict::found, 5},   // twice: no more points
        {"PIES", Verdict::wrong, 5},   // a real word, but not on this board
        {"kot", Verdict::wrong, 5},    // judged as traced, not re-cased
        {"KO", Verdict::good, 5},      // two letters: listed, worth nothing
        {"ŻÓŁWY", Verdict::good, 14},  // five letters, not ten bytes
        {"KO", Verdict::found, 14},
    };
    for (const auto& t : traces) {
        EXPECT_EQ(state.trace(t.word), t.verdict) << t.word;
        EXPECT_EQ(state.score(), t.score) << t.word;
    }
    EXPECT_EQ(state.words(), (std::vector<std::string>{"KOTY", "KOT", "KO", "ŻÓŁWY"}));
    EXPECT_TRUE(state.has("KOT"));
    EXPECT_FALSE(state.has("PIES"));

    state.start(json{md5_hex("LAS")});
    EXPECT_TRUE(state.words().empty());
    EXPECT_EQ(state.score(), 0);
    EXPECT_EQ(state.trace("KOT"), Verdict::wrong) << "judged against the new board only";
    EXPECT_EQ(state.trace("LAS"), Verdict::good);
    EXPECT_EQ(state.score(), 1);
}

}  // namespace
}  // namespace wz::app::round
