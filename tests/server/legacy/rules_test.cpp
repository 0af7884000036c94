/*
 * Checks the rules that turn input into an answer without a server or database: display names,
 * room codes, scoring of posted words, ordering of results, Warsaw weeks and the JSON tables built
 * from them. Most tests walk a table of rows and print the row's name on failure, so a new case is
 * usually one more row. The Judge tests share the board from fixture(), so changing its word list
 * changes their expected points. The Tables tests build a table once and then render a body from
 * it for one player at a time.
 */
#include <gtest/gtest.h>

#include "common/md5.h"
#include "server/legacy/judge.h"
#include "server/legacy/names.h"
#include "server/legacy/ranking.h"
#include "server/legacy/room.h"
#include "server/legacy/round_tables.h"

#include <nlohmann/json.hpp>

namespace wz::legacy {
namespace {

// The length limits, 3 to 30, count code points after trimming, not bytes. "ąęł" is six bytes but
// three letters and passes, while "  ab  " shrinks to two letters and is refused. Blanks are
// dropped at the ends only: a tab between letters refuses the whole name.
TEST(DisplayName, Rules) {
    struct Row {
        const char* name;
        const char* raw;
        const char* expected;  // nullptr: refused
    } rows[] = {
        {"plain", "Kasia", "Kasia"},
        {"trimmed both ends", "  Kasia_99 \t", "Kasia_99"},
        {"polish letters", "Żółć Gęślą", "Żółć Gęślą"},
        {"exactly 3 code points, 6 bytes", "ąęł", "ąęł"},
        {"exactly 30", "abcdefghijabcdefghijabcdefghij", "abcdefghijabcdefghijabcdefghij"},
        {"dash and underscore", "a-b_c", "a-b_c"},
        {"two letters", "ab", nullptr},
        {"three after trimming is too short", "  ab  ", nullptr},
        {"31", "abcdefghijabcdefghijabcdefghijk", nullptr},
        {"control character inside", "ab\x01" "cd", nullptr},
        {"tab inside", "ab\tcd", nullptr},
        {"punctuation", "kasia!", nullptr},
        {"emoji", "kot \xF0\x9F\x98\xBA", nullptr},
        {"invalid utf-8", "ab\xC3", nullptr},
        {"empty", "", nullptr},
    };
    for (const auto& row : rows) {
        auto got = normalise_display_name(row.raw);
        if (row.expected) {
            // An assertion, not an expectation, because the next line reads value(), which a
            // refused name does not have. A failure here also ends the test, so later rows are not
            // run.
            ASSERT_TRUE(got.ok()) << row.name << ": " << got.error().message;
            EXPECT_EQ(got.value(), row.expected) << row.name;
        } else {
            EXPECT_FALSE(got.ok()) << row.name;
        }
    }
}

// The key decides whether two names count as the same one, so folding must cover Ż, Ó and Ł as
// well as ASCII letters.
TEST(DisplayName, KeyIgnoresLetterCaseIncludingPolish) {
    EXPECT_EQ(name_key("ŻÓŁW Kasia"), name_key("żółw kASIA"));
    EXPECT_NE(name_key("Kasia"), name_key("Kasia1"));
}

// A code is exactly six lower-case ASCII letters or digits. "ąbc12" has five characters but six
// bytes, and "../../" is six characters long, so a length check alone would let both through. A
// missing code means the public room, whereas a code that is present but empty is refused.
TEST(Room, Codes) {
    struct Row {
        const char* name;
        std::optional<std::string> raw;
        bool ok;
        const char* room;
    } rows[] = {
        {"absent is the public room", std::nullopt, true, ""},
        {"letters and digits", std::string("abc123"), true, "abc123"},
        {"empty", std::string(""), false, ""},
        {"five", std::string("abc12"), false, ""},
        {"seven", std::string("abc1234"), false, ""},
        {"upper case", std::string("ABC123"), false, ""},
        {"polish letter", std::string("ąbc12"), false, ""},
        {"path characters", std::string("../../"), false, ""},
    };
    for (const auto& row : rows) {
        auto got = parse_room(row.raw);
        ASSERT_EQ(got.ok(), row.ok) << row.name;
        if (row.ok) {
            EXPECT_EQ(got.value(), row.room) << row.name;
        }
    }
}

// Six words go in and five remain, because "kot" folds to the "KOT" already there. The sixteen
// letters could not spell these words: the list is taken as given and not checked against the
// grid.
BoardWords fixture() {
    return make_board_words(std::vector<std::string>(16, "A"), {"KOTY", "KOT", "ŻÓŁW", "kot", "ŁOŚ", "KOTEK"});
}

TEST(Judge, BoardWordsGroupedByLengthWithDigests) {
    BoardWords b = fixture();
    // Length is counted in letters. ŁOŚ takes five bytes in UTF-8 and KOTY four, yet ŁOŚ belongs
    // to the shorter group and comes first.
    ASSERT_EQ(b.words, (std::vector<std::string>{"KOT", "ŁOŚ", "KOTY", "ŻÓŁW", "KOTEK"}));
    ASSERT_EQ(b.hashes.size(), b.words.size());
    // Words and digests are matched by index, so reordering one list without the other would break
    // the pairing. The digest is taken over the upper-case UTF-8 form.
    for (std::size_t i = 0; i < b.words.size(); ++i) EXPECT_EQ(b.hashes[i], wz::md5_hex(b.words[i]));
    // Three letters give 1 point, four give 4 and five give 9, so the whole board is worth 19.
    EXPECT_EQ(b.total_points, 1 + 1 + 4 + 4 + 9);
}

// A post is one comma-separated string. Entries are folded to upper case but not trimmed, so "
// KOT" matches nothing. For "KOTY,ŻÓŁW" both words score 4, which makes 8, and the longest stays
// KOTY because a later word of equal length does not replace it.
TEST(Judge, ScoresOnlyBoardWordsOnce) {
    struct Row {
        const char* name;
        const char* posted;
        int points;
        const char* longest;
        std::size_t accepted;
    } rows[] = {
        {"nothing posted", "", 0, "", 0},
        {"one word", "KOT", 1, "KOT", 1},
        {"repeat counts once", "KOT,KOT,kot", 1, "KOT", 1},
        {"not on the board", "PIES,KOTY", 4, "KOTY", 1},
        {"lower case is folded", "żółw", 4, "ŻÓŁW", 1},
        {"empty entries skipped", ",,KOT,,", 1, "KOT", 1},
        {"first of the longest wins", "KOTY,ŻÓŁW", 8, "KOTY", 2},
        {"all of them", "KOT,ŁOŚ,KOTY,ŻÓŁW,KOTEK", 19, "KOTEK", 5},
        {"spaces are not trimmed into a word", " KOT", 0, "", 0},
    };
    BoardWords b = fixture();
    for (const auto& row : rows) {
        Verdict v = judge(b, row.posted);
        EXPECT_EQ(v.points, row.points) << row.name;
        EXPECT_EQ(v.longest, row.longest) << row.name;
        EXPECT_EQ(v.accepted.size(), row.accepted) << row.name;
    }
}

TEST(Judge, PostLimitsBoundTheWork) {
    BoardWords b = fixture();
    std::string many;
    // Entries that score nothing still use up the limit, even when they repeat, so KOT comes one
    // place too late.
    for (std::size_t i = 0; i < kMaxPostedWords; ++i) many += "X,";
    many += "KOT";  // beyond the limit: not looked at
    EXPECT_EQ(judge(b, many).points, 0);
    // An entry one byte over the size limit is skipped without ending the scan: the KOT after it
    // still earns its point.
    EXPECT_EQ(judge(b, std::string(kMaxPostedWordBytes + 1, 'K') + ",KOT").points, 1);
}

// Player 2 leads with 12 points. Players 1, 3 and 4 tie on 10, where the five-letter KOTEK beats
// KOT, and 4 posted at 6, before 3 at 7. Player 1 posted earlier than both but has the shorter
// word, and player 5 posted first of all yet comes last with 0 points.
TEST(Ranking, OrderPointsThenLongestThenEarlierPost) {
    std::vector<RoundResult> rows = {
        {1, "a", "", 10, "KOT", 3, 5},
        {2, "b", "", 12, "KOT", 3, 9},
        {3, "c", "", 10, "KOTEK", 5, 7},
        {4, "d", "", 10, "KOTEK", 5, 6},
        {5, "e", "", 0, "", 0, 1},
    };
    order_results(rows);
    std::vector<std::int64_t> ids;
    for (auto& r : rows) ids.push_back(r.player_id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 4, 3, 1, 5}));
}

// An ISO week belongs to the year that holds its Thursday, so Sunday 3 January 2021 still counts
// as week 53 of 2020. The week turns at Warsaw midnight, which is 23:00 UTC on Sunday in winter
// and 22:00 in summer. The paired rows sit one second apart on each side of it.
TEST(Ranking, WarsawIsoWeeks) {
    struct Row {
        const char* name;
        std::int64_t utc_seconds;
        IsoWeek week;
    } rows[] = {
        {"mid-week", 1798027200, {2026, 52}},
        {"53rd week of 2020", 1609416000, {2020, 53}},
        {"sunday of the new year still 2020", 1609675200, {2020, 53}},
        {"first monday of 2021", 1609761600, {2021, 1}},
        {"winter sunday 23:59 in warsaw", 1798412399, {2026, 52}},
        {"winter monday 00:00 in warsaw, still sunday in utc", 1798412400, {2026, 53}},
        {"summer sunday 23:59:59 in warsaw", 1782079199, {2026, 25}},
        {"summer monday 00:00 in warsaw", 1782079200, {2026, 26}},
    };
    for (const auto& row : rows) EXPECT_EQ(iso_week_warsaw(row.utc_seconds * 1000), row.week) << row.name;
    // The week number is padded to two digits so that keys of one year sort as text in week order;
    // unpadded, W10 would come before W5.
    EXPECT_EQ(week_key({2026, 5}), "2026-W05");
}

// The switching second already has the new offset: 01:00:00 UTC is the first second of summer time
// in March and of winter time in October.
TEST(Ranking, WarsawSwitchesAtOneUtcOnLastSundays) {
    EXPECT_EQ(warsaw_offset_seconds(1774745999), 3600);  // 2026-03-29 00:59:59 UTC
    EXPECT_EQ(warsaw_offset_seconds(1774746000), 7200);
    EXPECT_EQ(warsaw_offset_seconds(1792889999), 7200);  // 2026-10-25 00:59:59 UTC
    EXPECT_EQ(warsaw_offset_seconds(1792890000), 3600);
}

}  // namespace
}  // namespace wz::legacy

namespace wz::legacy {
namespace {

// Stands in for the server's own address builder. An empty avatar name becomes the default
// picture, so the tables need no special case for it.
AvatarUrl plain_url = [](const std::string& a) { return "https://h/avatars/" + (a.empty() ? std::string("default.png") : a); };

TEST(Tables, RankListsTheTopRowsAndEveryonesOwnPlace) {
    std::vector<WeekScore> scores;
    // Makes players 101 to 105 with 50, 40, 30, 20 and 10 points, already in descending order, so
    // player 100 + i is expected at place i.
    for (int i = 1; i <= 5; ++i) scores.push_back({100 + i, 60 - 10 * i, "P" + std::to_string(i), ""});
    RankTable t = build_rank_table(scores, "Tydzień 52", 2, plain_url);
    // The table lists two rows, but player 104 is fourth. Their own place and score must therefore
    // come from the full ranking, as must the total of 5.
    auto below = nlohmann::json::parse(rank_body(t, 104, "P4", "https://h/a.png"));
    EXPECT_EQ(below["Total"], 5);
    ASSERT_EQ(below["Rank"].size(), 2u);
    EXPECT_EQ(below["Rank"][1]["Place"], 2);
    EXPECT_EQ(below["Rank"][1]["User"]["Id"], 102);
    EXPECT_EQ(below["Me"]["Place"], 4);
    EXPECT_EQ(below["Me"]["Rank"], 20);
    EXPECT_EQ(below["Me"]["User"]["AvatarL"], "https://h/a.png");
    // A player without a score this week still gets a "Me" entry, with place 0 and score 0 in
    // place of an error.
    auto unranked = nlohmann::json::parse(rank_body(t, 999, "X", ""));
    EXPECT_EQ(unranked["Me"]["Place"], 0);
    EXPECT_EQ(unranked["Me"]["Rank"], 0);
}

TEST(Tables, ResultsAreOrderedAndPlaceIsPerPlayer) {
    // The rows arrive in the wrong order on purpose: player 8 with 9 points must move ahead of
    // player 7 with 4, which makes 7 second.
    std::vector<RoundResult> rows = {{7, "a", "", 4, "KOTY", 4, 2}, {8, "b", "x.png", 9, "KOTEK", 5, 1}};
    ResultsTable t = build_results_table(rows, plain_url);
    auto j = nlohmann::json::parse(results_body(t, 1500, 7));
    EXPECT_EQ(j["Time"], 1500);
    EXPECT_EQ(j["Place"], 2);
    EXPECT_EQ(j["UserId"], 7);
    ASSERT_EQ(j["Results"].size(), 2u);
    EXPECT_EQ(j["Results"][0]["UserId"], 8);
    EXPECT_EQ(j["Results"][0]["Avatar"], "https://h/avatars/x.png");
    EXPECT_EQ(j["Results"][1]["Avatar"], "https://h/avatars/default.png");
    // Place 0 marks a player who has no row in the round.
    EXPECT_EQ(nlohmann::json::parse(results_body(t, 0, 99))["Place"], 0);
}

}  // namespace
}  // namespace wz::legacy
