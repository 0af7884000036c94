// The rows of the results list and both rank lists as the screen shows
// them, from the clients' decoded rows, and the fades of the lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/app/api/legacyClassic.h"
#include "client/app/controls/classic/rankList.h"
#include "client/app/controls/classic/results.h"
#include "client/app/controls/royale/rankList.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "tests/support/app_harness.h"

namespace wz::app::classic {
namespace {

using nlohmann::json;

// Feeds decoded rows to the results list and to the classic and royale rank lists, then reads back
// text, colours, order and fades from the nodes. Rows are built here with defaults, so a case
// spells out only what it checks. The lists are added to the harness root, and loops remove theirs
// before the next case. Showing and hiding are animated, so tests wait out the fade before they
// check the final alpha, visibility or row count.
RowData row(std::int64_t place, std::string id, std::string name = "gracz", double points = 10) {
    return RowData{.place = place, .userId = std::move(id), .user = std::move(name), .avatar = "", .points = points,
                   .longest = "kot"};
}

std::string shown(const engine::Text& t) { return *t.text(); }

// Works on whole strings because a Polish letter takes two bytes in UTF-8 and cannot be repeated
// as a single char.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class ListsTest : public testing::AppHarness {
protected:
    // Waits slightly longer than a fade, so alpha and visibility have reached their final values.
    void settle() { frames(ResultList::kFadeMs + 50); }
};

// Each list holds a single row, yet place 2 is even and place 3 plain, so the style follows the
// place and not the position in the list. The player's own row wins over both: place 4 with the id
// me is own, not even.
TEST_F(ListsTest, RowsShowPlaceNameLongestWordAndTheirStyle) {
    const auto& item = skin().classicGame.resultsItem;
    const std::string z22 = repeat("ż", 22);  // 22 characters, 44 bytes
    // Names keep up to 22 characters; a longer one is cut to its first 20 plus three dots, so 23
    // letters end after the t. The limit counts characters, not bytes: 22 times ż is 44 bytes and
    // stays whole. The longest word is put in capitals, Polish letters included, and 7.0 points
    // show as 7.
    struct Row {
        const char* name;
        RowData entry;
        std::string place, user, longest, points;
        RowStyle style;
    } rows[] = {
        {"place 1 plain", row(1, "11", "Ala", 120), "1", "Ala", "KOT", "120", RowStyle::plain},
        {"place 2 even", row(2, "12", "Ola", 7.0), "2", "Ola", "KOT", "7", RowStyle::even},
        {"place 3 plain", row(3, "13"), "3", "gracz", "KOT", "10", RowStyle::plain},
        {"own row at an even place", row(4, "me"), "4", "gracz", "KOT", "10", RowStyle::own},
        {"22 characters whole", row(6, "16", z22), "6", z22, "KOT", "10", RowStyle::even},
        {"23 characters cut", row(7, "17", "abcdefghijklmnopqrstuvw"), "7", "abcdefghijklmnopqrst...", "KOT", "10",
         RowStyle::plain},
        {"23 Polish letters cut", row(9, "19", repeat("ą", 23)), "9", repeat("ą", 20) + "...", "KOT", "10",
         RowStyle::plain},
        {"no name", RowData{.place = 8, .userId = "18", .user = "", .avatar = "", .points = 0, .longest = "źdźbło"},
         "8", "", "ŹDŹBŁO", "0", RowStyle::even},
    };
    for (const auto& r : rows) {
        auto& list = Results::create(*engine, root());
        list.addResults({r.entry}, "me");
        ASSERT_EQ(list.row_count(), 1u) << r.name;
        const ResultRow& got = list.row(0);
        EXPECT_EQ(shown(got.place_text()), r.place) << r.name;
        EXPECT_EQ(shown(got.name_text()), r.user) << r.name;
        ASSERT_NE(got.longest_text(), nullptr) << r.name;
        EXPECT_EQ(shown(*got.longest_text()), r.longest) << r.name;
        EXPECT_DOUBLE_EQ(got.longest_text()->alpha(), 0.7) << r.name;
        EXPECT_EQ(shown(got.points_text()), r.points) << r.name;
        EXPECT_EQ(got.style(), r.style) << r.name;
        // Own and even rows have a style of their own, while plain rows take the item's base
        // colours, which the first branch reads straight from item.
        const auto& look = r.style == RowStyle::own ? item.me : item.even;
        if (r.style == RowStyle::plain) {
            EXPECT_EQ(got.bar().fill().color, item.getFill().color) << r.name;
            EXPECT_EQ(got.name_text().color(), item.getTextColor()) << r.name;
        } else {
            EXPECT_EQ(got.bar().fill().color, look.getFill().color) << r.name;
            EXPECT_EQ(got.name_text().color(), look.getTextColor()) << r.name;
            EXPECT_EQ(got.points_text().color(), look.getTextColor()) << r.name;
        }
        // Takes the list off the root so that the next case starts with a fresh one.
        root().remove(list);
    }
}

TEST_F(ListsTest, RowsKeepTheirOrderAndPitchAndNoOwnIdHighlightsNothing) {
    auto& list = Results::create(*engine, root());
    // Without an own id, even a row whose id is empty must not be taken for the player's, so the
    // second row stays even.
    list.addResults({row(1, "first", "Pierwszy"), row(2, "", "Bez id"), row(3, "second", "Drugi")}, std::nullopt);
    ASSERT_EQ(list.row_count(), 3u);
    EXPECT_EQ(shown(list.row(0).name_text()), "Pierwszy");
    EXPECT_EQ(shown(list.row(2).name_text()), "Drugi");
    EXPECT_DOUBLE_EQ(list.row(1).y() - list.row(0).y(), ResultRow::kPitch);
    EXPECT_EQ(list.row(0).style(), RowStyle::plain);
    EXPECT_EQ(list.row(1).style(), RowStyle::even);

    // addResults replaces the rows instead of adding to them, so an empty set leaves none,
    // whatever own id is passed.
    list.addResults({}, "first");
    EXPECT_EQ(list.row_count(), 0u);
}

// The server lists 100 rows; the player at place 250 is appended by the client.
TEST_F(ListsTest, RankingEndsWithTheOwnRowBelowTheListedOnes) {
    // Rank carries the points, falling as the place rises, and the id doubles as the end of the
    // name.
    auto entry = [](long long place, const std::string& id) {
        return json{{"Place", place}, {"Rank", 1000 - place},
                    {"User", {{"Id", id}, {"DisplayName", "Gracz " + id}, {"AvatarL", ""}}}};
    };
    json body{{"Total", 900}, {"Name", "Tydzień 51"}, {"Rank", json::array()}};
    for (int i = 1; i <= 100; ++i) body["Rank"].push_back(entry(i, std::to_string(i)));

    // own is the index of the highlighted row. A player at 250 becomes row 101, index 100; one at
    // place 7 is already listed and is only highlighted, at index 6. Place 0 means not ranked, so
    // nothing is highlighted or appended, although row 7 has the same id.
    struct Case {
        const char* name;
        json me;
        std::size_t rows;
        std::optional<std::size_t> own;
    } cases[] = {
        {"ranked at 250", entry(250, "me"), 101, 100},
        {"ranked among the listed", entry(7, "7"), 100, 6},
        {"not ranked", entry(0, "7"), 100, std::nullopt},
    };
    for (const auto& c : cases) {
        body["Me"] = c.me;
        auto data = classic_rank(body);
        ASSERT_TRUE(data.ok()) << c.name;
        auto& list = RankList::create(*engine, root());
        list.addItems(data->rows, data->userId);
        ASSERT_EQ(list.row_count(), c.rows) << c.name;
        for (std::size_t i = 0; i < list.row_count(); ++i)
            EXPECT_EQ(list.row(i).style() == RowStyle::own, c.own == i) << c.name << " row " << i;
        if (c.own) {
            EXPECT_EQ(shown(list.row(*c.own).place_text()), c.me["Place"].dump()) << c.name;
        }
        // Rank rows have no longest word, unlike the rows of the results list.
        EXPECT_EQ(list.row(0).longest_text(), nullptr) << c.name;
        root().remove(list);
    }
}

// A long name beside big points is narrowed (one line) or wrapped narrower,
// never drawn under the points; short ones keep their full 146 points.
TEST_F(ListsTest, NamesKeepClearOfThePoints) {
    const std::string long_name = "Zbigniew Brzęczyszczyk";  // 22 characters
    struct Case {
        const char* name;
        bool longest;
        double points;
    } cases[] = {
        {"results, small points", true, 5}, {"results, big points", true, 99999},
        {"ranking, small points", false, 5}, {"ranking, big points", false, 99999},
    };
    for (const auto& c : cases) {
        RowData data{.place = 1, .userId = "a", .user = long_name, .avatar = "", .points = c.points, .longest = "kot"};
        auto& got = root().add<ResultRow>(*engine, data, false, RowLook{.longest = c.longest});
        const auto name = got.name_text().world_bounds();
        const auto points = got.points_text().world_bounds();
        // The right edge of the name must stop kNameGap before the left edge of the points. The
        // 0.01 absorbs rounding in the measured bounds.
        EXPECT_LE(name.x + name.w, points.x - ResultRow::kNameGap + 0.01) << c.name;
        EXPECT_LE(name.w, ResultRow::kNameWidth + 0.01) << c.name;
        // Only a ranking row wraps its name, and beside a single digit it must not be made
        // narrower than the full width.
        if (!c.longest && c.points < 10) {
            EXPECT_DOUBLE_EQ(got.name_text().wrap_width(), ResultRow::kNameWidth) << c.name;
        }
        root().remove(got);
    }
}

// Covers new results that arrive while the old ones are still fading out. The emptying that
// belongs to the first hide must not remove them.
TEST_F(ListsTest, ResultsFadeInAndHideEmptiesOnlyWhatItFadedOut) {
    auto& list = Results::create(*engine, root());
    EXPECT_FALSE(list.visible());
    list.addResults({row(1, "a", "Stary"), row(2, "b", "Stary")}, "a");
    EXPECT_TRUE(list.visible());
    settle();
    EXPECT_DOUBLE_EQ(list.alpha(), 1);

    list.hide();
    // Stops in the middle of the fade, before hide has emptied the list.
    frames(200);
    EXPECT_EQ(list.row_count(), 2u);  // the rows fade out with the list
    list.addResults({row(1, "c", "Nowy")}, "c");
    settle();
    // One row and full alpha show that the two old rows were replaced and the interrupted fade did
    // not win.
    ASSERT_EQ(list.row_count(), 1u);
    EXPECT_EQ(shown(list.row(0).name_text()), "Nowy");
    EXPECT_TRUE(list.visible());
    EXPECT_DOUBLE_EQ(list.alpha(), 1);

    // Left to finish, the same call hides the list and drops its rows.
    list.hide();
    settle();
    EXPECT_FALSE(list.visible());
    EXPECT_EQ(list.row_count(), 0u);
}

// Unlike the results list, both rank lists keep their rows after hiding; only clear empties them.
TEST_F(ListsTest, RankListsHideWithTheirRowsAndRoyaleShowsShortPoints) {
    auto& classic_list = RankList::create(*engine, root());
    auto& royale_list = royale::RankList::create(*engine, root());
    const std::vector<RowData> rows = {row(1, "a", "Ala", 1500), row(2, "b", "Ola", 999), row(3, "c", "Ela", 1234567)};
    classic_list.addItems(rows, "b");
    royale_list.addItems(rows, "b");
    settle();
    EXPECT_EQ(shown(classic_list.row(0).points_text()), "1500");
    // Royale shortens from a thousand up: 1500 becomes 1.5k and 1234567 becomes 1.2m, while 999
    // stays whole. The classic list shows 1500 in full.
    const char* short_points[] = {"1.5k", "999", "1.2m"};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shown(royale_list.row(i).points_text()), short_points[i]);
    EXPECT_EQ(royale_list.row(1).style(), RowStyle::own);

    classic_list.hide();
    royale_list.hide();
    settle();
    EXPECT_FALSE(classic_list.visible());
    EXPECT_FALSE(royale_list.visible());
    EXPECT_EQ(classic_list.row_count(), 3u);
    EXPECT_EQ(royale_list.row_count(), 3u);
    royale_list.clear();
    EXPECT_EQ(royale_list.row_count(), 0u);
}

}  // namespace
}  // namespace wz::app::classic
