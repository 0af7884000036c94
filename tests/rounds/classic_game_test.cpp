// The Classic game scene: judging traced words against the board's
// digests, joining a round, the stages on the manual clock, the resume
// rule, the exit question, errors and answers that come too late.
#include <gtest/gtest.h>

#include "client/app/controls/classic/place.h"
#include "client/app/controls/classic/points.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/classic/word.h"
#include "client/app/controls/classic/words.h"
#include "client/app/helpers/android.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"
#include "tests/rounds/board_fixture.h"

namespace wz::app::testing {
namespace {

using nlohmann::json;

// Drives the real game scene with scripted server answers on a clock the tests move by hand. The
// accessors look up the controls by type and name on each call, so they follow the scene that is
// showing after a restart or a new round. They dereference the result without a null check, so
// call them only while the game scene is up.
class ClassicGameTest : public BoardTest {
protected:
    classic::Points& points() { return *find_node<classic::Points>(view(), "points"); }
    classic::Timer& timer() { return *find_node<classic::Timer>(view(), "timer"); }
    classic::Words& words() { return *find_node<classic::Words>(view(), "words"); }
    std::string score() { return *points().score_text().text(); }
};

TEST_F(ClassicGameTest, TracedWordsAreJudgedAgainstTheDigests) {
    serve("/api/board", 200, classic_board(95'000));
    open(classic::kGameScene);
    ASSERT_FALSE(board().locked());
    EXPECT_EQ(score(), "0/245");
    // The rows share one scene and one score, so their order matters: the repeat needs the first
    // row before it. The points grow as the square of the length less 2: 3 letters give 1, 4 give
    // 4 (1 + 4 = 5), 5 give 9 (5 + 9 = 14) and 2 give 0.
    const struct {
        const char* name;
        std::vector<int> tiles;
        const char* sound;
        const char* score;
    } rows[] = {
        {"new word of 3 letters", {1, 2, 3}, "good", "1/245"},
        {"the same word again", {1, 2, 3}, "found", "1/245"},
        {"4 letters", {1, 2, 3, 4}, "good", "5/245"},
        {"2 letters: listed, no points", {1, 2}, "good", "5/245"},
        {"a word without digest", {3, 2, 1}, "wrong", "5/245"},
        {"5 Polish letters", {5, 6, 7, 8, 4}, "good", "14/245"},
    };
    for (const auto& r : rows) {
        // Without this the counts below would include the sounds of the earlier rows.
        audio->clear_calls();
        trace(r.tiles);
        EXPECT_EQ(plays(r.sound), 1) << r.name;
        // Together with the check above, this shows that the verdict's sound played once and
        // neither of the other two played at all.
        EXPECT_EQ(plays("good") + plays("found") + plays("wrong"), 1) << r.name;
        EXPECT_GE(plays("select"), 1) << r.name;
        EXPECT_EQ(score(), r.score) << r.name;
        EXPECT_EQ(find_node<classic::Word>(view(), "word")->getText(), "") << r.name;
    }
    // Accepted words stay in the order they were traced, the 2-letter one without points included;
    // the repeat and the rejected word add no entry.
    EXPECT_EQ(visible_texts(words().found_list()), (std::vector<std::string>{"KOT", "KOTY", "KO", "ŻÓŁWY"}));
}

TEST_F(ClassicGameTest, JoinsOnlyWithEnoughPlayLeft) {
    // Each pair of rows brackets a limit: without force it lies between 85 and 95 s of play left,
    // with force between 9 and 12 s. Below it the scene hands over to the waiting room.
    const struct {
        const char* name;
        long long board_ms;
        bool force;
        std::string scene;
    } rows[] = {
        {"95 s", 95'000, false, classic::kGameScene},
        {"85 s", 85'000, false, classic::kWaitScene},
        {"12 s after GRAJ TERAZ", 12'000, true, classic::kGameScene},
        {"9 s after GRAJ TERAZ", 9'000, true, classic::kWaitScene},
    };
    for (const auto& r : rows) {
        // A fresh engine also drops the scripted answers of the row before, so each row meets only
        // its own board.
        start(platform::device_profile("phone-small").value());
        serve("/api/board", 200, classic_board(r.board_ms));
        open(classic::kGameScene, r.force ? json{{"force", true}} : json::object());
        EXPECT_EQ(current(), r.scene) << r.name;
    }
    EXPECT_EQ(settings().getStreak("global_streak")->current, 1) << "today counts once";
    EXPECT_EQ(settings().getStreak("halloween25_streak")->current, 1);
}

TEST_F(ClassicGameTest, StagesFollowTheTimerRoundAfterRound) {
    // The room is set before the scene opens, because the board request goes out on opening and
    // already carries the id.
    settings().classic.setValue("classic_is_private", true);
    settings().classic.setValue("classic_private_id", std::string("abc123"));
    serve("/api/board", 200, classic_board(15'000));
    // Answers to the same address are used up in order: 15 s of play for the first round, 12 s for
    // the second.
    serve("/api/board", 200, classic_board(12'000));
    serve("/api/answers", 200, {{"Time", 10'000}, {"Answers", {{{"Word", "KOT"}}, {{"Word", "KOTY"}}}}});
    serve("/api/results", 200,
          {{"Time", 10'000}, {"Place", 1}, {"UserId", 7},
           {"Results", {{{"UserId", 7}, {"User", "Ja"}, {"Avatar", ""}, {"Points", 1}, {"Longest", "KOT"}}}}});
    open(classic::kGameScene, {{"force", true}});
    ASSERT_EQ(timer().getCurrrentStage(), classic::Stage::game);
    EXPECT_NE(http.requests().back().request.url.find("abc123"), std::string::npos) << "the private room";

    // A trace still in progress when play ends counts and is posted.
    trace({1, 2, 3}, false);
    EXPECT_EQ(sent("/api/answers"), 0);
    // One second more than the 15 s of play, since a stage ends a second after the time the server
    // gave; the steps of 11 s below pass the 10 s stages the same way.
    seconds(16);
    EXPECT_TRUE(board().shrunk());
    ASSERT_EQ(sent("/api/answers"), 1);
    EXPECT_NE(last_body("/api/answers").find("KOT"), std::string::npos) << last_body("/api/answers");
    // The finger was never lifted, so the word was judged by the end of play itself, and just
    // once.
    EXPECT_EQ(plays("good"), 1);
    EXPECT_EQ(timer().getCurrrentStage(), classic::Stage::answers);
    // One word found out of the two in the server's answer list.
    EXPECT_EQ(*points().words_text().text(), "1/2");

    seconds(11);
    EXPECT_EQ(sent("/api/results"), 1);
    EXPECT_EQ(timer().getCurrrentStage(), classic::Stage::results);
    EXPECT_EQ(*find_node<classic::Place>(view(), "place")->value_text().text(), "1/1");
    EXPECT_NE(find_text(view(), "Ja"), nullptr) << "the results list";

    seconds(11);
    EXPECT_EQ(sent("/api/board"), 2);
    EXPECT_EQ(current(), classic::kGameScene) << "force lasts: 12 s are enough in the next round too";
    EXPECT_EQ(timer().getCurrrentStage(), classic::Stage::game);
    EXPECT_FALSE(board().locked());
    // The second round reuses the scene, so the score and the found list must start again from
    // nothing.
    EXPECT_EQ(score(), "0/245");
    EXPECT_TRUE(visible_texts(words().found_list()).empty());
}

TEST_F(ClassicGameTest, ResumeLongAfterAStageEndedGivesUp) {
    // The limit for giving up lies between 5 and 8 s after the end of the stage. The clock moves
    // by 96 s plus the row's value, for example 101 s in the last row, where the scene stays.
    const struct {
        const char* name;
        int seconds_after_end;
        std::string scene;
    } rows[] = {
        {"10 s after the end of play", 10, kLobbyScene},
        {"8 s after", 8, kLobbyScene},
        {"5 s after", 5, classic::kGameScene},
    };
    for (const auto& r : rows) {
        start(platform::device_profile("phone-small").value());
        serve("/api/board", 200, classic_board(95'000));
        open(classic::kGameScene);
        engine->push_suspend();
        // The suspend event is only queued by the push; these frames let the scene handle it
        // before the clock jumps.
        frames(20);
        // No frames while in the background: the clock just moves on. The
        // stage ends at 96 s; the answers to the post never come.
        clock.advance_ms((96 + r.seconds_after_end) * 1000);
        engine->push_resume();
        frames(600);
        EXPECT_EQ(current(), r.scene) << r.name;
    }
}

TEST_F(ClassicGameTest, BackKeyAsksBeforeLeaving) {
    serve("/api/board", 200, classic_board(95'000));
    open(classic::kGameScene);
    EXPECT_TRUE(device_system.idle_timer_disabled()) << "awake during the round";
    engine->push_back_key(engine::KeyPhase::up);
    frames(100);
    auto* question = find_node(view(), "popupYesNo");
    ASSERT_NE(question, nullptr);
    EXPECT_NE(find_text(*question, "Czy na pewno chcesz wyjść z gry?"), nullptr);
    tap(find_node(*question, "group", "popupNo")->world_bounds().centre());
    frames(600);
    EXPECT_EQ(current(), classic::kGameScene);
    seconds(2);
    // The board came with 95 s of play, and 1:34 is 94 s.
    EXPECT_EQ(*timer().label().text(), "1:34") << "the round kept running";

    engine->push_back_key(engine::KeyPhase::up);
    frames(100);
    // The question is looked up afresh, because the node found earlier belonged to the one already
    // answered with no.
    question = find_node(view(), "popupYesNo");
    ASSERT_NE(question, nullptr);
    tap(find_node(*question, "group", "popupYes")->world_bounds().centre());
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_FALSE(device_system.idle_timer_disabled()) << "the device may sleep again";
}

TEST_F(ClassicGameTest, FailuresEndInTheDialogAndTheLobby) {
    // Each script runs after the restart and may replace the token or the answers set up before
    // it. The scripts take the fixture as an argument, so the table needs no captures.
    const struct {
        const char* name;
        std::function<void(RoundTest&)> script;
        const char* message;
    } rows[] = {
        {"token check refused",
         [](RoundTest& t) {
             // Replaces the fresh token with an empty, expired one, so that the token check has to
             // ask the server and meets the 403.
             settings().session.updateToken("", "", -1, "7");
             t.serve("/api/createphoneaccount", 403, json::object());
         },
         "Wystąpił nieoczekiwany błąd autoryzacji urządzenia."},
        {"board refused", [](RoundTest& t) { t.serve("/api/board", 500, json::object()); },
         "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 500]"},
        {"board with 15 letters",
         [](RoundTest& t) {
             json b = classic_board(95'000);
             // The answer is still valid JSON with status 200, but one letter short of the 16
             // tiles, and it ends in the same kind of dialog as a failed request.
             b["Letters"].erase(0);
             t.serve("/api/board", 200, b);
         },
         "Wystąpił nieoczekiwany błąd połączenia z serwerem."},
    };
    for (const auto& r : rows) {
        start(platform::device_profile("phone-small").value());
        // Put back for every row, because the first row's script leaves an expired token and the
        // other rows must get as far as the board request.
        settings().session.updateToken("token-1", "jwt-1", 30 * 24 * 3600, "7");
        r.script(*this);
        open(classic::kGameScene);
        frames(3100);  // a refused first copy waits for the second
        EXPECT_NE(find_text(view(), r.message), nullptr) << r.name;
        tap({160, 284});
        frames(600);
        EXPECT_EQ(current(), kLobbyScene) << r.name;
    }
}

TEST_F(ClassicGameTest, AnswersAfterTheSceneIsGoneDoNothing) {
    open(classic::kGameScene);  // the board request hangs
    ASSERT_EQ(http.pending(), 1u);
    // The id is taken while the board request is still the newest one, so the late answer can be
    // matched to it after the scene has changed.
    const auto board_request = http.requests().back().id;
    // Before a board has arrived the close icon leads straight to the lobby, with no question in
    // between.
    tap(find_node(view(), "image", "close")->world_bounds().centre());
    frames(600);
    ASSERT_EQ(current(), kLobbyScene);
    platform::HttpResponse late;
    late.status = 200;
    late.body = classic_board(95'000).dump();
    http.complete(board_request, late);
    frames(4000);  // the hedge timer's moment passes too
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(sent("/api/board"), 1) << "no second copy from a scene that is gone";
}

TEST_F(ClassicGameTest, TallLayoutShowsTheLogoAndLiftsTheGame) {
    const struct {
        const char* profile;
        bool tall;
    } rows[] = {{"phone-small", false}, {"phone-notch", true}, {"android-tall", true}};
    for (const auto& r : rows) {
        start(platform::device_profile(r.profile).value());
        serve("/api/board", 200, classic_board(95'000));
        open(classic::kGameScene);
        // Read again for each row, since the limits depend on the device that was just started.
        const ScreenLimits& limits = screen();
        ASSERT_EQ(is_tall_layout(limits), r.tall) << r.profile;
        EXPECT_EQ(find_node(view(), "image", "logo") != nullptr, r.tall) << r.profile;
        auto* game = find_node(view(), "group", "game");
        const auto close = find_node(view(), "image", "close")->world_bounds();
        if (r.tall) {
            // The 568 units of the game end at the bottom of the safe area, less the bottom delta.
            // With safeTop 40, safeHeight 640 and a delta of 10, y would be 40 + 640 - 568 - 10 =
            // 102.
            EXPECT_DOUBLE_EQ(game->y(), limits.safeTop + limits.safeHeight - 568 - getBottomSafeDelta(*engine))
                << r.profile;
            EXPECT_DOUBLE_EQ(close.centre().y, limits.safeTop + 32) << r.profile;
        } else {
            EXPECT_DOUBLE_EQ(game->y(), 0) << r.profile;
            EXPECT_DOUBLE_EQ(close.centre().y, 32) << r.profile;
        }
        // The timer never runs under the close icon.
        EXPECT_FALSE(timer().world_bounds().intersects(close)) << r.profile;
    }
}

}  // namespace
}  // namespace wz::app::testing
