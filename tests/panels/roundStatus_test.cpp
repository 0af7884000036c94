// The status cycle of the server panels: token check, status, countdown with
// its refreshes and grace period, failures, and answers that come after the
// panel was paused or destroyed. Mostly on the royale panel; the Classic one
// runs the same cycle.
#include <memory>

#include "client/app/controls/classic/statusUI.h"
#include "client/app/controls/lobby/headerAndValue.h"
#include "client/app/controls/lobby/playersAndTime.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/royale/statusUI.h"
#include "tests/panels/panel_fixture.h"

namespace wz::app::testing {
namespace {

constexpr const char* kRoyaleStatus = "game/status";
constexpr const char* kClassicStatus = "/api/status";

// time: whole seconds, sent as the server does, in milliseconds.
nlohmann::json royale_status(int players, int time) { return {{"players", players}, {"time", time * 1000}}; }

class RoundStatusTest : public PanelTest {
protected:
    royale::StatusUI& make_royale() {
        panel = royale::StatusUI::create(*engine, *panel_group, 288, *dialogs);
        return static_cast<royale::StatusUI&>(*panel);
    }
    std::int64_t end_moment() const { return static_cast<royale::StatusUI&>(*panel).endMoment(); }
    // Resumes and lets the 300 ms delay and the answers pass.
    void resume() {
        panel->resume();
        frames(400);
    }
    void run_until_wall(std::int64_t wall) {
        while (now() < wall) frames(100);
        frames(150);  // a tick at that second
    }
    std::string players_text() { return *display().players().value().text(); }
    std::string time_text() { return *display().time().value().text(); }
    lobby::PlayersAndTime& display() { return *find_named<lobby::PlayersAndTime>(*panel_group, "playersAndTime"); }
    bool loader_visible() { return find_named(*panel_group, "loader")->visible(); }
    std::string dialog_title() {
        auto* t = find_named(*dialogs, "popupTitle");
        return t ? *t->text() : "";
    }
    // Status requests of the royale panel, as seconds before the round's end.
    std::vector<std::int64_t> refresh_marks(std::int64_t end) const {
        std::vector<std::int64_t> marks;
        for (const auto& [url, wall] : request_log)
            if (url.find(kRoyaleStatus) != std::string::npos) marks.push_back(end - wall);
        return marks;
    }
    platform::RequestId pending_id(const std::string& piece) const {
        for (auto it = http.requests().rbegin(); it != http.requests().rend(); ++it)
            if (it->request.url.find(piece) != std::string::npos) return it->id;
        return 0;
    }

    // Held by the base type so that either mode's panel fits. Assigning a new panel frees the
    // previous one, and the row loops call destroy() before that happens.
    std::unique_ptr<lobby::StatusPanel> panel;
};

TEST_F(RoundStatusTest, AStatusStartsTheCountdownAfterTheTokenCheck) {
    // 124001 ms is one millisecond past 124 s. Rounded up it makes 125 s, shown as 2:05; rounding
    // down would give 2:04.
    serve(kRoyaleStatus, 200, {{"players", 12}, {"time", 124001}});
    make_royale();
    EXPECT_EQ(display().alpha(), 0);
    panel->resume();
    EXPECT_TRUE(loader_visible());
    // 250 ms stays short of the 300 ms delay, and the next 100 ms bring the total to 350 ms, past
    // it.
    frames(250);
    EXPECT_EQ(sent(kRoyaleStatus), 0) << "the token check waits 300 ms";
    frames(100);
    ASSERT_EQ(sent(kRoyaleStatus), 1);
    EXPECT_FALSE(loader_visible());
    EXPECT_EQ(players_text(), "12");
    EXPECT_EQ(time_text(), "2:05");
    EXPECT_EQ(end_moment(), now() + 125) << "milliseconds rounded up to whole seconds";
    frames(600);
    EXPECT_EQ(display().alpha(), 1);
    // 61 s left is read as 1:01, which checks both the minute carry and the leading zero of the
    // seconds.
    run_until_wall(end_moment() - 61);
    EXPECT_EQ(time_text(), "1:01");
}

// The round is over once the time left is below minus the grace period.
TEST_F(RoundStatusTest, TheNextStatusComesAfterTheEndPlusGrace) {
    struct Row {
        const char* name;
        int time;
        int grace;
    } rows[] = {{"a status of time 0 waits 10 s", 0, 10}, {"a running round waits 2 s", 7, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clear_answers();
        serve(kRoyaleStatus, 200, royale_status(4, row.time));
        // Requests of earlier rows stay in the count, so each row measures from its own start.
        const int before = sent(kRoyaleStatus);
        make_royale();
        resume();
        const std::int64_t end = end_moment();
        ASSERT_EQ(end, now() + row.time);
        // At exactly the grace period the time left equals minus the grace, which is not yet below
        // it, so no request goes out. One second later it is: with a grace of 2 s the next status
        // leaves at -3 s. Meanwhile the shown time stays at 0:00 and does not turn negative.
        run_until_wall(end + row.grace);
        EXPECT_EQ(sent(kRoyaleStatus), before + 1);
        EXPECT_EQ(time_text(), "0:00");
        EXPECT_EQ(end_moment(), end);
        run_until_wall(end + row.grace + 1);
        EXPECT_EQ(sent(kRoyaleStatus), before + 2);
        // The one served answer is used again for the second status, so the new countdown has the
        // same length, counted from the current second.
        EXPECT_EQ(end_moment(), now() + row.time) << "the next round's countdown";
        panel->destroy();
    }
}

TEST_F(RoundStatusTest, RoundEndFadesTheItemsOutAndShowsTheLoader) {
    serve(kRoyaleStatus, 200, royale_status(4, 5));
    serve(kRoyaleStatus, 200, royale_status(4, 5));
    make_royale();
    resume();
    frames(600);
    const std::int64_t end = end_moment();
    clear_answers();  // the next status hangs
    // A running round has a grace of 2 s, so 3 s past the end is the first second at which the
    // round counts as over.
    run_until_wall(end + 3);
    frames(600);
    EXPECT_EQ(display().alpha(), 0);
    EXPECT_TRUE(loader_visible());
    // An end moment of 0 stands for no countdown. It is cleared as the round closes, without
    // waiting for the hanging status.
    EXPECT_EQ(end_moment(), 0);
}

TEST_F(RoundStatusTest, ThePlayerCountIsRefreshedAtEveryThirtySecondsLeft) {
    struct Row {
        // Refreshes fall on multiples of 30 s left, not at 30 s intervals from the first status:
        // from 125 s the first comes after 5 s, at 120. No request appears at 0, although that is
        // a multiple of 30 too.
        int time;
        std::vector<std::int64_t> marks;  // the first status, then the refreshes
    } rows[] = {{125, {125, 120, 90, 60, 30}}, {95, {95, 90, 60, 30}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        clear_answers();
        request_log.clear();
        serve(kRoyaleStatus, 200, royale_status(3, row.time));
        // The first request takes the answer above and the later ones share this one. Its 500 s
        // differ widely from the running round, so a refresh that touched the countdown would move
        // the end moment.
        serve(kRoyaleStatus, 200, royale_status(8, 500));
        make_royale();
        resume();
        const std::int64_t end = end_moment();
        run_until_wall(end);
        EXPECT_EQ(refresh_marks(end), row.marks);
        EXPECT_EQ(players_text(), "8");
        EXPECT_EQ(end_moment(), end) << "a refresh changes only the player count";
        panel->destroy();
    }
}

TEST_F(RoundStatusTest, AFailedTokenCheckOrStatusLeavesNoCountdown) {
    struct Row {
        const char* name;
        bool stale_token;
        const char* piece;  // the request that fails
        bool unreachable;   // a transport failure instead of status 500
        const char* title;
    } rows[] = {
        {"sign-in refused", true, "phone", false, "Błąd autoryzacji"},
        {"status 500", false, kRoyaleStatus, false, "Błąd serwera"},
        {"status unreachable", false, kRoyaleStatus, true, "Błąd połączenia"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clear_answers();
        if (row.stale_token) staleToken();
        if (row.unreachable) serve_failure(row.piece);
        else serve(row.piece, 500, {});
        make_royale();
        resume();
        frames(3000);  // a failed status waits for its second copy
        EXPECT_FALSE(loader_visible());
        EXPECT_EQ(end_moment(), 0);
        EXPECT_TRUE(api_error_shown());
        EXPECT_EQ(dialog_title(), row.title);
        const int requests = static_cast<int>(http.requests().size());
        frames(5000);
        EXPECT_EQ(static_cast<int>(http.requests().size()), requests) << "the cycle waits for the next resume";
        EXPECT_EQ(display().alpha(), 0);

        tap({160, 284});  // closes the dialog
        frames(100);
        ASSERT_FALSE(api_error_shown());
        clear_answers();
        settings().session.updateToken("token-1", "jwt-1", 3600, "7");
        serve(kRoyaleStatus, 200, royale_status(2, 50));
        panel->pause();
        resume();
        EXPECT_EQ(end_moment(), now() + 50) << "the next resume starts over";
        panel->destroy();
    }
}

TEST_F(RoundStatusTest, AFailedRefreshShowsTheDialogAndTheCountdownGoesOn) {
    serve(kRoyaleStatus, 200, royale_status(6, 125));
    serve(kRoyaleStatus, 500, {});
    make_royale();
    resume();
    const std::int64_t end = end_moment();
    run_until_wall(end - 100);
    EXPECT_TRUE(api_error_shown());
    EXPECT_EQ(end_moment(), end);
    EXPECT_EQ(time_text(), "1:40");
    EXPECT_EQ(players_text(), "6");
}

// A mode switch during a request: the answer finds nobody, whether the panel
// object is still held or already freed.
TEST_F(RoundStatusTest, AnswersAfterDestroyChangeNothing) {
    struct Row {
        const char* name;
        bool stale_token;
        const char* piece;
        bool free_panel;
    } rows[] = {{"token check", true, "phone", false},
                {"token check, panel freed", true, "phone", true},
                {"status", false, kRoyaleStatus, false},
                {"status, panel freed", false, kRoyaleStatus, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clear_answers();
        if (row.stale_token) staleToken();
        else settings().session.updateToken("token-1", "jwt-1", 3600, "7");
        make_royale();
        resume();
        const platform::RequestId id = pending_id(row.piece);
        ASSERT_NE(id, 0u);
        panel->destroy();
        if (row.free_panel) panel.reset();
        frames(50);
        EXPECT_EQ(panel_group->size(), 0u);
        const auto requests = http.requests().size();
        http.complete(id, [] {
            platform::HttpResponse r;
            r.status = 500;
            r.body = "{}";
            return r;
        }());
        frames(4000);
        EXPECT_FALSE(api_error_shown());
        EXPECT_EQ(panel_group->size(), 0u);
        EXPECT_EQ(http.requests().size(), requests);
    }
}

// The lobby hidden while a status is on its way: the answer must not start
// a countdown behind the other screen.
TEST_F(RoundStatusTest, AnAnswerAfterPauseIsDropped) {
    make_royale();
    resume();
    const platform::RequestId id = pending_id(kRoyaleStatus);
    ASSERT_NE(id, 0u);
    // Paused, not destroyed: the nodes and the object are all still there, so the panel itself has
    // to ignore the answer.
    panel->pause();
    platform::HttpResponse good;
    good.status = 200;
    // A good answer with 80 s left, which a resumed panel would turn into a visible countdown.
    good.body = royale_status(5, 80).dump();
    http.complete(id, good);
    frames(1000);
    EXPECT_EQ(end_moment(), 0);
    EXPECT_FALSE(loader_visible());
    EXPECT_EQ(display().alpha(), 0);
}

// The app suspended right after its first start, while the server creates
// the device account: the account it made is the one every later start uses.
TEST_F(RoundStatusTest, APauseDuringTheFirstSignInKeepsTheNewAccount) {
    settings().session.logout();
    serve_hang("/api/createphoneaccount");
    serve(kRoyaleStatus, 200, royale_status(3, 80));
    make_royale();
    resume();
    const platform::RequestId created = pending_id("/api/createphoneaccount");
    ASSERT_NE(created, 0u);
    panel->pause();
    http.complete(created, answer(200, R"({"AccessToken":"a1","NewToken":"j1","ExpireIn":3600,"UserId":9,)"
                                       R"("PhoneId":"dev-1"})"));
    frames(100);
    EXPECT_EQ(settings().session.getString("phone_uuid"), "dev-1");
    EXPECT_EQ(settings().session.getString("token"), "a1");
    EXPECT_EQ(end_moment(), 0) << "the paused panel starts nothing";
    EXPECT_FALSE(api_error_shown());

    resume();
    EXPECT_EQ(sent("/api/createphoneaccount"), 1);
    EXPECT_EQ(end_moment(), now() + 80) << "the stored token passes the check";
}

// A refresh answered only after its round ended, while the next token check
// is still signing in, would otherwise count as the next round's status,
// with the old round's time.
TEST_F(RoundStatusTest, ARefreshAnsweredAfterTheRoundEndIsNotTheNextStatus) {
    // 31 s puts the first status just before the refresh mark, so the refresh leaves one second
    // later.
    serve(kRoyaleStatus, 200, royale_status(3, 31));
    make_royale();
    resume();
    const std::int64_t end = end_moment();
    clear_answers();  // the refresh at 30 s left hangs, so does the sign-in
    run_until_wall(end - 30);
    const platform::RequestId refresh = pending_id(kRoyaleStatus);
    ASSERT_NE(refresh, 0u);
    // Made stale only after the refresh has gone out. The check after the round's end must then
    // sign in, and that request hangs, which holds the panel between two rounds.
    staleToken();
    run_until_wall(end + 3);
    ASSERT_EQ(end_moment(), 0);
    ASSERT_NE(pending_id("phone"), 0u) << "the next token check signs in";

    platform::HttpResponse late;
    // 99 players and 27 s occur nowhere else in this test, so either value showing up would prove
    // that the late answer was used. The loader must stay, as the real next status is still to
    // come.
    late.status = 200;
    late.body = royale_status(99, 27).dump();
    http.complete(refresh, late);
    frames(200);
    EXPECT_EQ(end_moment(), 0);
    EXPECT_NE(players_text(), "99");
    EXPECT_TRUE(loader_visible());
}

// Where the ranking and play buttons lead, by account and mode.
TEST_F(RoundStatusTest, ButtonsLeadToTheirScenes) {
    struct Row {
        const char* name;
        bool classic;
        bool email_account;
        const char* button;
        const char* scene;
    } rows[] = {
        {"royale ranking, device account", false, false, "rankButton", "login"},
        {"royale ranking", false, true, "rankButton", "royale/rank"},
        {"classic ranking, device account", true, false, "rankButton", "login"},
        {"classic ranking", true, true, "rankButton", "classic/rank"},
        {"royale play", false, false, "playButtonBackground", "royale/game"},
        {"classic play", true, false, "playButtonBackground", "classic/game"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine->scenes().go_to("home");
        frames(50);
        if (row.email_account) signInByEmail();
        else settings().session.logout();
        settings().session.updateToken("token-1", "jwt-1", 3600, "7");
        clear_answers();
        serve(kRoyaleStatus, 200, royale_status(1, 100));
        serve(kClassicStatus, 200, {{"Players", 1}, {"Time", 100000}});
        panel = row.classic ? classic::StatusUI::create(*engine, *panel_group, 288, *dialogs)
                            : royale::StatusUI::create(*engine, *panel_group, 288, *dialogs);
        resume();
        frames(600);
        audio->clear_calls();
        tap(centre_of(*find_named(*panel_group, row.button)));
        EXPECT_EQ(current(), row.scene);
        EXPECT_EQ(plays("button"), 1);
        panel->destroy();
        frames(50);
    }
}

}  // namespace
}  // namespace wz::app::testing
