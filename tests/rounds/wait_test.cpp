// The waiting room: the countdown from the server's status, "GRAJ TERAZ"
// only while 45 s or more remain, the hand-over to the mode's game scene,
// and suspend/resume.
#include <gtest/gtest.h>

#include "client/engine/text.h"
#include "tests/rounds/board_fixture.h"

namespace wz::app::testing {
namespace {

class WaitTest : public BoardTest {
protected:
    // Dereferenced without a test, so the waiting room has to be the current scene when this is
    // called.
    engine::Node& button() { return *find_node(view(), "group", "playNow"); }
    std::string countdown() { return *find_node<engine::Text>(view(), "text", "countdown")->text(); }
};

TEST_F(WaitTest, PlayNowShowsOnlyWhile45SecondsOrMoreRemain) {
    struct Row {
        const char* name;
        // From 50 s the button is still up after 5 s, at 45, and gone after 8 s, at 42. From 40 s
        // it must not appear at all.
        long long status_ms;
        std::vector<std::pair<int, bool>> shown_after;  // seconds since the status, button shown
    } rows[] = {
        {"50 s: shown, then hidden below 45", 50'000, {{1, true}, {5, true}, {8, false}, {20, false}}},
        {"40 s: never shown", 40'000, {{1, false}, {5, false}, {20, false}}},
    };
    for (const auto& r : rows) {
        start(platform::device_profile("phone-small").value());
        settings().setValue("global_game_mode", std::string("classic"));
        serve("/api/status", 200, {{"Players", 5}, {"Time", r.status_ms}});
        open(classic::kWaitScene);
        int at = 0;
        for (auto [s, shown] : r.shown_after) {
            // The table gives times since the status, while seconds() moves on from the present
            // moment, so the steps are the differences: 1, 4, 3 and 12 s for the first row.
            seconds(s - at);
            at = s;
            EXPECT_EQ(button().alpha() > 0.99, shown) << r.name << " at " << s << " s";
            // Testing both ends of the fade means a half-visible button fails, whichever state is
            // expected.
            EXPECT_EQ(button().alpha() < 0.01, !shown) << r.name << " at " << s << " s";
        }
        EXPECT_EQ(current(), classic::kWaitScene) << r.name;
    }
}

TEST_F(WaitTest, CountdownEndsInTheModesGameSceneWithoutForce) {
    settings().setValue("global_game_mode", std::string("classic"));
    // 2,500 ms are rounded up to 3 s, so the countdown begins at 0:03.
    serve("/api/status", 200, {{"Players", 5}, {"Time", 2'500}});
    serve("/api/board", 200, classic_board(12'000));
    open(classic::kWaitScene);
    EXPECT_EQ(countdown(), "0:03");
    // The board is not requested before the countdown has run out; the waiting room itself does
    // not load it.
    EXPECT_EQ(sent("/api/board"), 0);
    seconds(5);
    // Not forced: a board with 12 s left is not joined, so the game scene sends the player back.
    EXPECT_EQ(sent("/api/board"), 1);
    EXPECT_EQ(current(), classic::kWaitScene);
    EXPECT_EQ(sent("/api/status"), 2) << "a fresh waiting room asks again";
}

TEST_F(WaitTest, PlayNowJoinsTheRoyaleRoundWithForce) {
    settings().setValue("global_game_mode", std::string("royale"));
    // The royale status has its keys in lower case, unlike the classic one with "Players" and
    // "Time".
    serve("game/status", 200, {{"players", 5}, {"time", 50'000}});
    // The same 12 s that send the player back after a plain countdown are enough here, because the
    // button passes force and lowers the limit to 10 s.
    serve("game/joinplayer", 200, royale_board(12'000));
    open(classic::kWaitScene);
    // Lets the status arrive and the button fade in fully before it is tapped.
    frames(600);
    ASSERT_GT(button().alpha(), 0.99);
    tap(button().world_bounds().centre());
    frames(100);
    EXPECT_EQ(plays("button"), 1);
    EXPECT_EQ(current(), royale::kGameScene);
    EXPECT_EQ(sent("game/joinplayer"), 1);
    EXPECT_FALSE(board().locked()) << "12 s are enough after GRAJ TERAZ";
    EXPECT_EQ(engine->scenes().find(classic::kWaitScene), nullptr) << "the waiting room removed itself";
}

TEST_F(WaitTest, SuspendStopsTheCountdownAndResumeAsksAgain) {
    settings().setValue("global_game_mode", std::string("classic"));
    serve("/api/status", 200, {{"Players", 5}, {"Time", 60'000}});
    // The second status is for the request after resuming. Its 20 s differ from anything the old
    // countdown could show, so a countdown that merely went on would be noticed.
    serve("/api/status", 200, {{"Players", 5}, {"Time", 20'000}});
    open(classic::kWaitScene);
    seconds(2);
    EXPECT_EQ(countdown(), "0:59");
    engine->push_suspend();
    seconds(10);
    // Ten seconds pass on the clock and the text stays, so a suspended room neither counts nor
    // catches up by itself.
    EXPECT_EQ(countdown(), "0:59") << "no ticker while suspended";
    engine->push_resume();
    frames(100);
    // One request from opening and one from resuming: the remaining time is fetched anew, not
    // worked out from the pause.
    EXPECT_EQ(sent("/api/status"), 2);
    EXPECT_LT(button().alpha(), 0.01) << "20 s left: no GRAJ TERAZ";
    seconds(1);
    EXPECT_EQ(countdown(), "0:20");
    EXPECT_EQ(current(), classic::kWaitScene);
}

TEST_F(WaitTest, FailedStatusShowsTheDialogAndClosesToTheLobby) {
    settings().setValue("global_game_mode", std::string("classic"));
    serve("/api/status", 500, nlohmann::json::object());
    open(classic::kWaitScene);
    frames(3100);  // a refused first copy waits for the second
    EXPECT_NE(find_text(view(), "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 500]"), nullptr);
    tap({160, 284});
    // Closing the dialog leads back to the lobby, and these frames let the change of scene finish.
    // The waiting room must be gone afterwards, not just hidden behind it.
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(engine->scenes().find(classic::kWaitScene), nullptr);
}

}  // namespace
}  // namespace wz::app::testing
