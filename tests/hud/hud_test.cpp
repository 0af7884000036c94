// The points and place widgets and the round's word lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/controls/classic/place.h"
#include "client/app/controls/classic/points.h"
#include "client/app/controls/classic/words.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"
#include "tests/support/app_harness.h"

namespace wz::app::classic {
namespace {

using HudTest = testing::AppHarness;

// Drives the score, place and word-list widgets through the app harness and reads back text, alpha
// and world bounds. Fades run on frames, so alpha is read after a frames() call long enough for
// the fade, while text can be read right after a setter. WordsTest shares one widget and turns its
// rows into strings, with taps collected through the widget's listener. The round's order is
// show(), addWord() for each find, then resize() and addAllWords() to switch to the full list.
TEST_F(HudTest, PointsShowTheScoreWithOrWithoutTotal) {
    auto& classic = Points::create(*engine, root(), true);
    auto& royale = Points::create(*engine, root(), false);
    classic.setPoints(7);
    royale.setPoints(7);
    // The wait gives the zero check its force: a fade started by setPoints() would be visible by
    // now, so alpha 0 means none was started.
    frames(500);
    EXPECT_DOUBLE_EQ(classic.score_block().alpha(), 0) << "points alone do not show the block";

    classic.setPoints(0, 245);
    royale.setPoints(0, 245);
    frames(500);
    for (auto* p : {&classic, &royale}) {
        EXPECT_DOUBLE_EQ(p->score_block().alpha(), 1);
        EXPECT_DOUBLE_EQ(p->words_block().alpha(), 0) << "the word count waits for setWords";
    }
    EXPECT_EQ(*classic.score_text().text(), "0/245");
    EXPECT_EQ(*royale.score_text().text(), "0");

    classic.setPoints(12);
    royale.setPoints(1234);
    EXPECT_EQ(*classic.score_text().text(), "12/245") << "the total is kept";
    EXPECT_EQ(*royale.score_text().text(), "1234");
    EXPECT_EQ(classic.get_points(), 12);

    classic.setWords(12, 45);
    frames(500);
    EXPECT_EQ(*classic.words_text().text(), "12/45");
    EXPECT_DOUBLE_EQ(classic.words_block().alpha(), 1);
    // World y grows downwards. Comparing the top of one with the bottom of the other also rules
    // out an overlap.
    EXPECT_GT(classic.words_block().world_bounds().y, classic.score_text().world_bounds().bottom())
        << "the word count sits below the score";

    classic.hide();
    frames(500);
    EXPECT_DOUBLE_EQ(classic.score_block().alpha(), 0);
    EXPECT_DOUBLE_EQ(classic.words_block().alpha(), 0);
}

TEST_F(HudTest, PlaceShowsPlaceOverPlayers) {
    auto& place = Place::create(*engine, root());
    EXPECT_DOUBLE_EQ(place.alpha(), 0);
    place.show(3, 57);
    frames(500);
    EXPECT_EQ(*place.value_text().text(), "3/57");
    EXPECT_DOUBLE_EQ(place.alpha(), 1);
    place.hide();
    frames(500);
    EXPECT_DOUBLE_EQ(place.alpha(), 0);
}

// ScrollView offers its content only to writers.
const engine::Group& content(const engine::ScrollView& list) { return const_cast<engine::ScrollView&>(list).content(); }

class WordsTest : public testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        words = &Words::create(*engine, root());
        words->set_position(160, 20);
        // Taps are logged in the order they arrive, so a test can check both which rows answered
        // and which stayed silent.
        words->setWordTapListener([this](const ShownWord& w) { tapped.push_back(w.word); });
    }
    // Rows of a list as "word", "word*" (found colour) or "[header]".
    static std::vector<std::string> rows(const engine::ScrollView& list) {
        std::vector<std::string> out;
        const engine::Color found = skin().classicGame.textWords.found.getTextColor();
        for (const auto& row : content(list).children()) {
            // The casts are unchecked: a row must be a Group whose child 1 is its Text, for
            // headers and words alike. Changing the order of a row's children breaks this helper
            // without a compile error.
            const auto& g = static_cast<const engine::Group&>(*row);
            const auto& text = static_cast<const engine::Text&>(g.child(1));
            if (row->name() == "headerRow")
                out.push_back("[" + *text.text() + "]");
            else
                out.push_back(*text.text() + (text.color() == found ? "*" : ""));
        }
        return out;
    }
    // The index counts header rows too, as they are children of the same content group.
    void tapRow(const engine::ScrollView& list, std::size_t i) {
        const auto b = content(list).child(i).world_bounds();
        tap(b.centre().x, b.centre().y);
    }

    Words* words = nullptr;
    std::vector<std::string> tapped;
};

TEST_F(WordsTest, FoundListFollowsTheNewestWord) {
    words->show();
    for (int i = 1; i <= 8; ++i) words->addWord("SŁOWO" + std::to_string(i));
    EXPECT_DOUBLE_EQ(words->found_list().scroll_y(), 0) << "8 rows fit";
    words->addWord("KOT");
    words->addWord("PIES");
    const auto& list = words->found_list();
    // Ten rows against room for eight leave two rows of overflow, so the list has scrolled by
    // exactly two row heights to bring the tenth into view.
    EXPECT_DOUBLE_EQ(list.scroll_y(), 2 * Words::kRowHeight);
    const auto view = list.world_bounds();
    const auto newest = content(list).child(9).world_bounds();
    EXPECT_LE(newest.bottom(), view.bottom() + 1e-9);
    EXPECT_GE(newest.y, view.y);

    EXPECT_EQ(rows(list).size(), 10u);
    EXPECT_EQ(rows(list).back(), "PIES");
}

TEST_F(WordsTest, AllWordsGetHeadersPerLengthAndTheFoundColour) {
    words->show();
    words->addWord("KOT");
    words->addWord("ŻABA");
    words->resize();
    // The star follows the flag passed here, not the earlier addWord() calls: PIES and KOTEK were
    // never added but come out as found. Within a length the input order stays, so LAS comes
    // before DOM.
    words->addAllWords({{"KOT", true}, {"LAS", false}, {"DOM", false}, {"PIES", true}, {"ŻABA", true},
                        {"ŻÓŁW", false}, {"KOTEK", true}});
    // In UTF-8, ŻABA takes 5 bytes and ŻÓŁW 7, so a byte count would put ŻABA next to KOTEK and
    // give ŻÓŁW a header of its own.
    EXPECT_EQ(rows(words->all_list()), (std::vector<std::string>{"[3 - literowe]", "KOT*", "LAS", "DOM",
                                                                "[4 - literowe]", "PIES*", "ŻABA*", "ŻÓŁW",
                                                                "[5 - literowe]", "KOTEK*"}))
        << "lengths count letters, not bytes: ŻABA and ŻÓŁW stay under 4";
    frames(1500);
    EXPECT_DOUBLE_EQ(words->all_list().alpha(), 1);
    EXPECT_DOUBLE_EQ(words->found_list().alpha(), 0);
    EXPECT_DOUBLE_EQ(words->rule().height(), Words::kAllHeight);

    // A second call replaces the rows instead of appending, and an empty list leaves no headers
    // behind.
    words->addAllWords({});
    EXPECT_TRUE(rows(words->all_list()).empty());
}

TEST_F(WordsTest, OnlyWordRowsTakeTaps) {
    words->show();
    words->resize();
    words->addAllWords({{"KOT", false}, {"LAS", false}, {"PIES", false}});
    frames(1500);
    const auto& all = words->all_list();
    // The children are: 0 header, 1 KOT, 2 LAS, 3 header, 4 PIES. Of the three taps, the one on
    // child 2 is the only one to reach the listener.
    tapRow(all, 0);
    tapRow(all, 2);
    tapRow(all, 3);
    EXPECT_EQ(tapped, (std::vector<std::string>{"LAS"})) << "the header row ate its tap";
    // The right end of a row is empty, but still the row.
    const auto b = content(all).child(4).world_bounds();
    tap(b.right() - 2, b.centre().y);
    EXPECT_EQ(tapped.back(), "PIES");
}

TEST_F(WordsTest, ShowStartsARoundAfresh) {
    words->show();
    words->addWord("KOT");
    words->addWord("LAS");
    words->resize();
    words->addAllWords({{"KOT", true}});
    frames(700);  // the rule is still growing
    words->show();
    // Read before a frame runs: show() clears the rows at once, not at the end of a fade.
    EXPECT_EQ(rows(words->found_list()).size(), 0u);
    // Long enough for the interrupted growth to have finished, had it survived the second show().
    frames(2000);
    EXPECT_DOUBLE_EQ(words->rule().height(), Words::kFoundHeight) << "the old growth does not go on";
    EXPECT_DOUBLE_EQ(words->found_list().alpha(), 1);
    EXPECT_DOUBLE_EQ(words->all_list().alpha(), 0);

    words->hide();
    frames(500);
    EXPECT_DOUBLE_EQ(words->rule().alpha(), 0);
}

}  // namespace
}  // namespace wz::app::classic
