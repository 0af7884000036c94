/*
 * Pins down that the utf8 helpers work on code points and not on bytes when they change case,
 * measure, cut and convert text, and what they make of broken input.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

namespace {

struct CaseRow {
    const char* name;
    const char* input;
    const char* upper;
    const char* lower;
    // Counted in code points: the nine Polish letters give 9, though they take 18 bytes.
    std::size_t length;
};

TEST(Utf8, CaseMappingAndLength) {
    const CaseRow rows[] = {
        {"empty", "", "", "", 0},
        {"ascii", "kot", "KOT", "kot", 3},
        {"all Polish lower", "ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż", 9},
        {"all Polish upper", "ĄĆĘŁŃÓŚŹŻ", "ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż", 9},
        {"mixed word", "Źdźbło", "ŹDŹBŁO", "źdźbło", 6},
        {"digits and space stay", "gra 2 żółw", "GRA 2 ŻÓŁW", "gra 2 żółw", 10},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wz::utf8::upper(row.input), row.upper) << row.name;
        EXPECT_EQ(wz::utf8::lower(row.input), row.lower) << row.name;
        EXPECT_EQ(wz::utf8::length(row.input), row.length) << row.name;
    }
}

TEST(Utf8, SubstringCountsCodePoints) {
    EXPECT_EQ(wz::utf8::substring("żółwik", 0, 3), "żół");
    EXPECT_EQ(wz::utf8::substring("żółwik", 3), "wik");
    // A count that runs past the end is cut to what is left; a start at or past the end gives an
    // empty string.
    EXPECT_EQ(wz::utf8::substring("żółwik", 5, 10), "k");
    EXPECT_EQ(wz::utf8::substring("żółwik", 6), "");
    EXPECT_EQ(wz::utf8::substring("żółwik", 99, 1), "");
}

TEST(Utf8, InvalidBytesAreReplacedNotTrusted) {
    const std::string broken = std::string("a") + '\xC5' + "b";  // lone lead byte
    EXPECT_FALSE(wz::utf8::is_valid(broken));
    EXPECT_TRUE(wz::utf8::is_valid("ąę"));
    EXPECT_EQ(wz::utf8::length(broken), 3u);
    // The lone byte becomes U+FFFD, written EF BF BD, and counts as one code point, hence the
    // length 3. The literal is split because the B would otherwise be read as a further digit of
    // the hex escape.
    EXPECT_EQ(wz::utf8::upper(broken), "A\xEF\xBF\xBD" "B");
}

TEST(Utf8, EncodeDecodeRoundTrip) {
    const std::string text = "Wyrazomat – ćma, źrebię, łódź";
    EXPECT_EQ(wz::utf8::encode(wz::utf8::decode(text)), text);
    EXPECT_EQ(wz::utf8::encode(U'ł'), "ł");
}

}  // namespace
