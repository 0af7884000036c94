// The round's rules apart from any screen: joining, judging by digest,
// the score-report spacing and the meaning cut.
#include "client/app/scenes/round/roundRules.h"

#include <gtest/gtest.h>

#include "common/md5.h"

namespace wz::app::round {
namespace {

using nlohmann::json;

TEST(RoundRules, SecondsLeftRoundUp) {
    const struct {
        // A started second counts as whole, so 94,001 ms are 95 s. Below zero the same rounding
        // goes towards zero: -8,500 ms give -8, not -9, and the result is not held at 0.
        long long ms, seconds;
    } rows[] = {{95000, 95}, {94001, 95}, {89999, 90}, {1, 1}, {0, 0}, {-1, 0}, {-8500, -8}};
    for (const auto& r : rows) EXPECT_EQ(secondsLeft(r.ms), r.seconds) << r.ms;
}

TEST(RoundRules, JoiningNeedsNinetySecondsOrTenWhenForced) {
    const struct {
        long long seconds;
        bool force, joins;
    } rows[] = {{95, false, true}, {90, false, true}, {89, false, false}, {85, false, false},
                {12, true, true},  {10, true, true},  {9, true, false},   {95, true, true}};
    for (const auto& r : rows) EXPECT_EQ(joins_round(r.seconds, r.force), r.joins) << r.seconds << " " << r.force;
}

TEST(RoundRules, ClassicJudgingMatchesTheWordsDigest) {
    const json hashs = {md5_hex("KOT"), md5_hex("ŻÓŁW"), 12, md5_hex("KO")};
    const struct {
        const char* name;
        std::string word;
        std::optional<long long> points;
    } rows[] = {
        {"listed word", "KOT", 1},
        {"Polish letters", "ŻÓŁW", 4},
        {"two letters count for nothing", "KO", 0},
        {"a real word without digest", "KOTY", std::nullopt},
        {"no re-casing", "kot", std::nullopt},
        {"nothing trimmed", "KOT ", std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(judge_classic_word(hashs, r.word), r.points) << r.name;
    EXPECT_EQ(judge_classic_word(json(), "KOT"), std::nullopt) << "no digests";
}

TEST(RoundRules, RoyaleJudgingSaltsAndTakesTheServersPoints) {
    const std::string salt = "ABC!DEF-123?X";
    const json hashs = {{{"hash", md5_hex("KOT" + salt)}, {"points", 7}},
                        {{"hash", md5_hex("ŻÓŁW" + salt)}, {"points", 23}},
                        {{"hash", md5_hex("KOTY")}, {"points", 9}}};
    const struct {
        const char* name;
        std::string word;
        std::optional<long long> points;
    } rows[] = {
        {"salted digest", "KOT", 7},
        {"Polish letters", "ŻÓŁW", 23},
        {"unsalted digest is not accepted", "KOTY", std::nullopt},
        {"unknown", "TOK", std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(judge_royale_word(hashs, r.word, salt), r.points) << r.name;
}

TEST(RoundRules, ScoreReportsAreSpacedAndQuietAtBothEnds) {
    // The board arrives at 0 ms; each row is a new word found later.
    const struct {
        const char* name;
        std::int64_t at_ms;
        long long seconds_left;
        bool report;
    } rows[] = {
        {"3 s after the board", 3'000, 100, false},
        {"15 s after the board", 15'000, 90, false},
        {"16 s after the board", 16'000, 89, true},
        {"2 s after that report", 18'000, 87, false},
        {"5 s after it", 21'000, 84, false},
        {"6 s after it", 22'000, 83, true},
        {"much later with 11 s left", 60'000, 11, true},
        {"much later with 10 s left", 90'000, 10, false},
        {"with 9 s left", 120'000, 9, false},
    };
    ScoreReportRule rule;
    rule.board_applied(0);
    for (const auto& r : rows) EXPECT_EQ(rule.report_now(r.at_ms, r.seconds_left), r.report) << r.name;

    rule.board_applied(200'000);
    EXPECT_FALSE(rule.report_now(203'000, 100)) << "a new board starts the quiet time again";
}

TEST(RoundRules, MeaningIsTheFirstCutAt120Characters) {
    const std::string ascii130(130, 'a');
    std::string polish125;
    for (int i = 0; i < 125; ++i) polish125 += "ż";
    std::string polish120;
    for (int i = 0; i < 120; ++i) polish120 += "ż";
    const struct {
        const char* name;
        std::vector<std::string> meanings;
        std::string shown;
    } rows[] = {
        {"none", {}, ""},
        {"first of several", {"pies domowy", "drugi"}, "pies domowy"},
        {"130 characters", {ascii130}, std::string(120, 'a') + "..."},
        {"exactly 120 characters", {polish120}, polish120},
        {"125 two-byte characters", {polish125}, polish120 + "..."},
    };
    for (const auto& r : rows) EXPECT_EQ(shown_meaning(r.meanings), r.shown) << r.name;
}

}  // namespace
}  // namespace wz::app::round
