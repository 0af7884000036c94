// The word rules both sides apply: normal form, digests and Classic points.
#include "common/word_rules.h"

#include <gtest/gtest.h>

#include "common/md5.h"

namespace wz::word_rules {
namespace {

TEST(WordRules, ClassicPointsCountLettersNotBytes) {
    const struct {
        const char* word;
        int points;
    } rows[] = {{"", 0}, {"A", 0}, {"KO", 0}, {"KOT", 1}, {"KOTY", 4}, {"ŻÓŁW", 4}, {"ŻÓŁWY", 9},
                {"ŹDŹBŁO", 16}, {"KOTECZK", 25}, {"KOTECZKI", 36}};
    for (const auto& r : rows) EXPECT_EQ(classic_points(r.word), r.points) << r.word;
}

TEST(WordRules, NormalFormIsUpperCaseAndDigestsTakeTheWordAsGiven) {
    const struct {
        const char* name;
        const char* word;
        const char* normal;
    } rows[] = {
        {"already normal", "KOT", "KOT"},
        {"lower case", "kot", "KOT"},
        {"Polish letters fold", "żółć", "ŻÓŁĆ"},
        {"mixed", "Źdźbło", "ŹDŹBŁO"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(normalised(r.word), r.normal) << r.name;
        EXPECT_EQ(digest(normalised(r.word)), md5_hex(r.normal)) << r.name;
    }
    // The client digests tile text unchanged: another case is another word.
    EXPECT_NE(digest("kot"), digest("KOT"));
    EXPECT_NE(digest("KOT "), digest("KOT"));
    EXPECT_EQ(salted_digest("ŻÓŁW", "ABC!DEF-123?X"), md5_hex("ŻÓŁWABC!DEF-123?X"));
    EXPECT_NE(salted_digest("KOT", "a"), salted_digest("KOT", "b"));
}

}  // namespace
}  // namespace wz::word_rules
