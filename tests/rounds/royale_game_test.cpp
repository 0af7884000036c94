// The royale game scene: salted digests with the server's points, score
// reports and their banner, games_count, meanings and votes in the answers
// stage, and the personal best.
#include <gtest/gtest.h>

#include "client/app/controls/classic/points.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/classic/words.h"
#include "client/app/controls/royale/boardRate.h"
#include "client/app/controls/royale/hiscore.h"
#include "client/app/controls/royale/liveInfo.h"
#include "client/app/controls/royale/wordDef.h"
#include "client/engine/image.h"
#include "client/engine/text.h"
#include "tests/rounds/board_fixture.h"

namespace wz::app::testing {
namespace {

using nlohmann::json;

class RoyaleGameTest : public BoardTest {
protected:
    std::string score() { return *find_node<classic::Points>(view(), "points")->score_text().text(); }
    classic::Timer& timer() { return *find_node<classic::Timer>(view(), "timer"); }
    royale::WordDef& meaning() { return *find_node<royale::WordDef>(view(), "wordDef"); }
    // A row of the list of all words.
    engine::Point word_row(const std::string& word) {
        auto& list = const_cast<engine::ScrollView&>(find_node<classic::Words>(view(), "words")->all_list());
        engine::Node* text = find_text(reinterpret_cast<engine::Node&>(list), word);
        EXPECT_NE(text, nullptr) << word;
        return text ? text->world_bounds().centre() : engine::Point{};
    }
    double games() { return settings().royale.getNumber("games_count").value_or(-1); }
};

TEST_F(RoyaleGameTest, WordsScoreTheServersPointsAndReportsAreSpaced) {
    // 100 s left is above the 90 s needed to join without force, and it keeps the whole table
    // clear of the last 10 s, where reports stop.
    serve("game/joinplayer", 200, royale_board(100'000));
    serve("game/reportpoints", 200, {{"place", 3}, {"message", {{"text", "Jesteś trzeci!"}}}});
    open(royale::kGameScene);
    ASSERT_FALSE(board().locked());
    EXPECT_EQ(score(), "0");
    // The rows build on each other: waits add up to 3, 16 and 18 s after the board, and both score
    // and reports are running totals. The words add 7, 8 and 9 points, giving 7, 15 and 24.
    const struct {
        const char* name;
        int wait_s;
        std::vector<int> tiles;
        const char* sound;
        const char* score;
        int reports;
    } rows[] = {
        {"new word 3 s after the board: no report", 3, {1, 2, 3}, "good", "7", 0},
        {"new word at 16 s: reported", 13, {1, 2, 3, 4}, "good", "15", 1},
        {"new word 2 s later: not reported", 2, {5, 6, 7, 8}, "good", "24", 1},
        {"found before", 0, {1, 2, 3}, "found", "24", 1},
        {"not listed", 0, {3, 2, 1}, "wrong", "24", 1},
    };
    for (const auto& r : rows) {
        seconds(r.wait_s);
        // Earlier sounds are cleared so that the count of 1 belongs to this row's word alone.
        audio->clear_calls();
        trace(r.tiles);
        EXPECT_EQ(plays(r.sound), 1) << r.name;
        EXPECT_EQ(score(), r.score) << r.name;
        EXPECT_EQ(sent("game/reportpoints"), r.reports) << r.name;
    }
    // The report carries the total of 15, not the 8 points of the word that set it off.
    EXPECT_NE(last_body("game/reportpoints").find("15"), std::string::npos) << last_body("game/reportpoints");
    auto* banner = find_node<royale::LiveInfo>(view(), "liveInfo");
    EXPECT_EQ(*banner->label().text(), "Jesteś trzeci!");
}

TEST_F(RoyaleGameTest, AnswersStageShowsMeaningsTakesOneVoteAndCountsRoundsWithPoints) {
    const std::string long_meaning(130, 'm');
    serve("game/joinplayer", 200, royale_board(15'000));
    serve("game/answers", 200,
          {{"time", 10'000}, {"answers", {{{"word", "KOT"}, {"found", true}}, {{"word", "KOTY"}, {"found", false}}}}});
    serve("dictionary", 200, {{"word", "KOTY"}, {"meanings", {long_meaning, "drugie"}}});
    serve_hang("dictionary");
    serve("game/results", 200,
          {{"time", 10'000}, {"userId", "7"}, {"place", 1},
           {"results", {{{"userId", "7"}, {"points", 7}, {"user", "Ja"}, {"avatar", ""}, {"longest", "KOT"}}}}});
    open(royale::kGameScene, {{"force", true}});
    trace({1, 2, 3});
    seconds(16);
    EXPECT_EQ(games(), 1) << "a round with points counts";
    ASSERT_EQ(timer().getCurrrentStage(), classic::Stage::answers);

    tap(word_row("KOTY"));
    frames(300);
    EXPECT_EQ(sent("dictionary"), 1);
    EXPECT_EQ(*meaning().word_text().text(), "KOTY");
    EXPECT_EQ(*meaning().meaning_text().text(), std::string(120, 'm') + "...");
    EXPECT_GT(meaning().alpha(), 0.99);
    EXPECT_LE(meaning().meaning_text().world_bounds().right(), engine::kContentWidth - 12) << "inside the right margin";

    auto& vote = *find_node<royale::BoardRate>(view(), "boardRate");
    tap(vote.thumb_up().world_bounds().centre());
    tap(vote.thumb_down().world_bounds().centre());
    EXPECT_EQ(sent("board/b-1/upvote"), 1);
    EXPECT_EQ(sent("downvote"), 0) << "one vote per board";

    // A meaning that comes after the answers stage is dropped.
    tap(word_row("KOT"));
    const auto late = last_id("dictionary");
    seconds(11);
    ASSERT_EQ(timer().getCurrrentStage(), classic::Stage::results);
    http.complete(late, ok(200, {{"word", "KOT"}, {"meanings", {"zwierzę"}}}));
    frames(300);
    EXPECT_EQ(*meaning().word_text().text(), "KOTY");
    EXPECT_LT(meaning().alpha(), 0.01);

    // The next round: nothing found, nothing counted.
    seconds(11);
    ASSERT_EQ(timer().getCurrrentStage(), classic::Stage::game);
    seconds(16);
    EXPECT_EQ(games(), 1);
    EXPECT_FALSE(vote.voted()) << "a fresh vote for the new board";
}

TEST_F(RoyaleGameTest, HighScoreIsKeptOnEveryLayoutAndTheBadgeShowsItWhenTall) {
    // KOT, KOTY and ŻÓŁW score 7 + 8 + 9.
    const std::vector<std::vector<int>> three_words{{1, 2, 3}, {1, 2, 3, 4}, {5, 6, 7, 8}};
    const struct {
        const char* name;
        const char* profile;
        double stored, server;
        std::vector<std::vector<int>> words;
        double after_board, after_round;
        const char* badge;  // its number after the round; nullptr: no badge
    } rows[] = {
        {"small: the server's best, then the round's", "phone-small", 5, 20, three_words, 20, 24, nullptr},
        {"notch: the server's best, then the round's", "phone-notch", 5, 20, three_words, 20, 24, "24"},
        {"tall: the server's best, then the round's", "android-tall", 5, 20, three_words, 20, 24, "24"},
        {"small: a stored best above both stays", "phone-small", 500, 120, {{1, 2, 3}}, 500, 500, nullptr},
    };
    for (const auto& r : rows) {
        start(platform::device_profile(r.profile).value());
        settings().royale.setValue("high_score", r.stored);
        serve("game/joinplayer", 200, royale_board(15'000, r.server));
        serve("game/answers", 200, {{"time", 10'000}, {"answers", json::array()}});
        open(royale::kGameScene, {{"force", true}});
        EXPECT_EQ(settings().royale.getNumber("high_score"), r.after_board) << r.name;
        for (const auto& tiles : r.words) trace(tiles);
        seconds(16);
        ASSERT_EQ(timer().getCurrrentStage(), classic::Stage::answers) << r.name;
        EXPECT_EQ(settings().royale.getNumber("high_score"), r.after_round) << r.name;
        auto* badge = find_node<royale::Hiscore>(view(), "hiscore");
        ASSERT_EQ(badge != nullptr, r.badge != nullptr) << r.name;
        if (badge) {
            EXPECT_EQ(*badge->number().text(), r.badge) << r.name;
        }
    }
}

TEST_F(RoyaleGameTest, FailedReportsAndMeaningsPassSilently) {
    serve("game/joinplayer", 200, royale_board(100'000));
    serve("game/reportpoints", 500, json::object());
    open(royale::kGameScene);
    // Gets past the quiet time after the board, so the very next word sends a report; about 84 s
    // are left, well clear of the end.
    seconds(16);
    trace({1, 2, 3});
    ASSERT_EQ(sent("game/reportpoints"), 1);
    // Gives the failed answer time to arrive and a dialog time to appear; without these frames the
    // check for no popup would prove little.
    frames(300);
    EXPECT_EQ(find_node(view(), "popup"), nullptr);
    EXPECT_EQ(current(), royale::kGameScene);
}

}  // namespace
}  // namespace wz::app::testing
