// The Classic and royale ranking screens: token check, ranking, failures
// closing to the lobby, period taps, and answers that come too late.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/app/api/api.h"
#include "client/app/controls/classic/resultList.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/helpers/image.h"
#include "client/app/helpers/navigation.h"
#include "client/app/scenes/classic/rank.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/royale/rank.h"
#include "client/engine/text.h"
#include "client/platform/fakes/fake_http_client.h"
#include "tests/support/app_harness.h"
#include "tests/support/temp_dir.h"

namespace wz::app {
namespace {

using nlohmann::json;

// Runs the two ranking scenes against a fake server whose replies are picked by a part of the URL.
// A test queues replies, signs in or leaves the session without a token, opens a scene and steps
// time with frames; the scene checks its token, asks for the ranking and fills a title, a value on
// the right and the list. Replies can be delayed by a number of polls or held back until completed
// by hand, which lets tests look between request and answer. The reply list and the settings
// outlive a single case, so loops reset both.
constexpr const char* kRoyale = "https://127.0.0.1:10/";

// The body defaults to an empty object, which is enough for the failure cases, where only the
// status matters.
platform::HttpResponse answer(int status, const json& body = json::object()) {
    return testing::answer(status, body.dump());
}

// Rank carries the points and falls as the place rises, so place 1 has 499.
json classicEntry(long long place, const std::string& id) {
    return {{"Place", place}, {"Rank", 500 - place}, {"User", {{"Id", id}, {"DisplayName", "Gracz " + id}, {"AvatarL", ""}}}};
}

// Entries carry no place, so the scene has to work out the player's from the order: me as the
// second of the ids with a total of 57 shows as 2/57. The total is independent of how many entries
// are listed.
json royaleRanking(long long total, const std::vector<std::string>& ids) {
    json items = json::array();
    for (const auto& id : ids)
        items.push_back({{"id", id}, {"displayName", "Gracz " + id}, {"avatar", ""}, {"points", 1500}});
    return {{"totalCount", total}, {"items", items}};
}

// Keeps the replies in a list that the handler reads on each request, so a test can add them after
// set-up as long as it does so before the scene asks.
class RankScenes : public testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        install_fake_api();
        install_remote_images(http, cache.path());
        // The first entry whose text occurs anywhere in the URL wins, so order matters when two
        // parts match the same request. A request that matches none gets no answer from here.
        http.set_handler([this](const platform::HttpRequest& r) -> std::optional<platform::FakeHttpClient::Answer> {
            for (const auto& [part, a] : answers)
                if (r.url.find(part) != std::string::npos) return a;
            return std::nullopt;
        });
        // A bare lobby: the real one's status panel would talk to the same fake server.
        engine->scenes().register_scene(kLobbyScene, [] { return std::make_unique<engine::Scene>(); });
        classic::register_rank(engine->scenes());
        royale::register_rank(engine->scenes());
        engine->scenes().go_to(kLobbyScene);
    }
    // Removes the open scene and runs a few frames before the harness is taken down.
    void TearDown() override {
        engine->scenes().remove(engine->scenes().current_id());
        frames(50);
        AppHarness::TearDown();
    }

    // A fresh token: the token check succeeds without asking the server.
    void signIn() { settings().session.updateToken("tok", "jwt", 3600, "me"); }
    // Adds to the end of the list, so a second reply for the same part would never be reached;
    // tests that reuse a part clear the list first. The delay is counted in polls of the client,
    // not in milliseconds.
    void reply(const std::string& url_part, platform::HttpResponse r, int delay_polls = 0) {
        answers.emplace_back(url_part, platform::FakeHttpClient::Answer{std::move(r), delay_polls});
    }
    void open(const char* scene) {
        open_scene(*engine, scene);
        frames(100);
    }
    void back() {
        engine->push_back_key(engine::KeyPhase::down);
        engine->push_back_key(engine::KeyPhase::up);
        frames(600);
    }

    engine::Node* named(const std::string& name) { return testing::find_named(engine->stage(), name); }
    // The cast to a reference throws when the node is of another type, which fails the test
    // instead of reading the wrong object.
    engine::Text& text(const std::string& name) { return dynamic_cast<engine::Text&>(*named(name)); }
    std::string shown(const std::string& name) { return *text(name).text(); }
    classic::ResultList& list() { return dynamic_cast<classic::ResultList&>(*named("rankList")); }
    // Null when no dialog is open, so tests use it to check for absence as well as presence.
    engine::Node* popup() { return testing::find_node(engine->stage(), "popup"); }
    bool showsText(const std::string& s) { return testing::find_text(engine->stage(), s) != nullptr; }
    // Returns the matching requests in the order they were sent, counting from the start of the
    // test, so its size shows whether something was asked twice.
    std::vector<std::string> urls(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& r : http.requests())
            if (r.request.url.find(part) != std::string::npos) out.push_back(r.request.url);
        return out;
    }
    test::TempDir cache;
    std::vector<std::pair<std::string, platform::FakeHttpClient::Answer>> answers;
};

TEST_F(RankScenes, ClassicShowsTitleTotalAndRowsAfterTheTokenCheck) {
    signIn();
    json body{{"Total", 345}, {"Name", "Tydzień 51 (grudzień)"}, {"Rank", json::array({classicEntry(1, "a"), classicEntry(2, "me")})},
              {"Me", classicEntry(2, "me")}};
    reply("/api/weekrank", answer(200, body), 3);
    // Calls open_scene directly because open would run 100 ms of frames. With a fresh token the
    // ranking request must already be out here, while the title is still transparent and the reply
    // is three polls away.
    open_scene(*engine, classic::kRankScene);
    ASSERT_EQ(urls("/api/weekrank").size(), 1u);
    EXPECT_NE(urls("/api/weekrank")[0].find("access_token=tok"), std::string::npos);
    EXPECT_DOUBLE_EQ(text("rankingValue").alpha(), 0);

    frames(700);
    EXPECT_EQ(shown("rankingValue"), "Tydzień 51 (grudzień)");
    // The long title has to be narrowed to fit on one line; at full size it would run into the
    // player count or wrap onto the list.
    EXPECT_LE(text("rankingValue").world_bounds().w, 147.01);  // clear of the right-hand pair
    EXPECT_EQ(text("rankingValue").layout().lines.size(), 1u);  // and of the list below
    EXPECT_EQ(shown("rightValue"), "345");
    EXPECT_DOUBLE_EQ(text("rankingValue").alpha(), 1);
    EXPECT_DOUBLE_EQ(text("rightValue").alpha(), 1);
    EXPECT_TRUE(showsText("Liczba graczy:"));
    ASSERT_EQ(list().row_count(), 2u);
    EXPECT_EQ(list().row(1).style(), classic::RowStyle::own);
    EXPECT_DOUBLE_EQ(list().alpha(), 1);

    audio->clear_calls();
    back();
    EXPECT_EQ(engine->scenes().current_id(), kLobbyScene);
    EXPECT_EQ(engine->scenes().find(classic::kRankScene), nullptr);
    EXPECT_EQ(plays("button"), 1);
    EXPECT_EQ(urls("/api/weekrank").size(), 1u);  // fetched once, no refresh
}

// On these screens a failure ends the visit: closing its dialog leads to the lobby and removes the
// scene. The cases fail at the token check as well as at the ranking itself, by status and by lost
// connection.
TEST_F(RankScenes, FailuresShowTheirDialogAndClosingItReturnsToTheLobby) {
    struct Case {
        const char* name;
        const char* scene;
        bool signed_in;
        const char* url_part;
        platform::HttpResponse response;
        const char* message;
    } cases[] = {
        {"classic, device sign-in refused", classic::kRankScene, false, "/api/createphoneaccount", answer(403),
         "Wystąpił nieoczekiwany błąd autoryzacji urządzenia."},
        {"classic, ranking answers 500", classic::kRankScene, true, "/api/weekrank", answer(500),
         "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 500]"},
        {"royale, no network for the sign-in", royale::kRankScene, false, "/api/createphoneaccount", testing::transport_failure(),
         "Wystąpił nieoczekiwany błąd połączenia z serwerem."},
        {"royale, ranking refuses the token", royale::kRankScene, true, "ranking?period=1", answer(401),
         "Wystąpił nieoczekiwany błąd autoryzacji tokena."},
    };
    for (const auto& c : cases) {
        // Drops the sign-in of the previous case. Without it the royale case that expects a device
        // sign-in would find the token still valid and skip that request.
        reopen_settings();
        if (c.signed_in) signIn();
        answers.clear();
        reply(c.url_part, c.response);
        open(c.scene);
        ASSERT_NE(popup(), nullptr) << c.name;
        EXPECT_TRUE(showsText(c.message)) << c.name;
        // Taps the dialog's button by its position on the screen; the lobby check below depends on
        // hitting it.
        tap(160, 284);
        frames(600);
        EXPECT_EQ(engine->scenes().current_id(), kLobbyScene) << c.name;
        EXPECT_EQ(engine->scenes().find(c.scene), nullptr) << c.name;
        EXPECT_FALSE(api_error_shown()) << c.name;
    }
}

// The screen opens on the daily ranking, and each tap moves on to weekly, monthly and back to
// daily. The tap itself must already change the name, empty the list and send the request.
TEST_F(RankScenes, RoyalePeriodTapsGoWeeklyMonthlyDailyAndAskAtOnce) {
    signIn();
    // Later than the tap's own frames, so the moment between tap and answer shows.
    reply("ranking?period=1", answer(200, royaleRanking(57, {"a", "me"})), 5);
    reply("ranking?period=2", answer(200, royaleRanking(80, {"a", "b", "c"})), 5);
    reply("ranking?period=3", answer(200, royaleRanking(3, {"me"})), 5);
    open(royale::kRankScene);
    frames(600);
    EXPECT_EQ(shown("rankingValue"), "Dzienny");
    EXPECT_EQ(shown("rightValue"), "2/57");
    EXPECT_TRUE(showsText("Twoje miejsce:"));
    EXPECT_EQ(list().row(1).style(), classic::RowStyle::own);

    // The value on the right is the player's place and the total. The weekly answer does not
    // contain me, so its place shows as three dots, .../80, while in the monthly one me comes
    // first, giving 1/3.
    struct Step {
        const char* name;
        const char* url;
        const char* place;
        std::size_t rows;
    } steps[] = {
        {"Tygodniowy", "ranking?period=2", ".../80", 3},
        {"Miesięczny", "ranking?period=3", "1/3", 1},
        {"Dzienny", "ranking?period=1", "2/57", 2},
    };
    for (const auto& s : steps) {
        audio->clear_calls();
        // Counts all requests, not just rankings, so a repeated token check would show up as a
        // second one.
        const std::size_t sent = http.requests().size();
        tapNode(*named("periodArrow"));
        EXPECT_EQ(shown("rankingValue"), s.name);
        EXPECT_EQ(shown("rightValue"), "...") << s.name;
        EXPECT_EQ(list().row_count(), 0u) << s.name;
        EXPECT_EQ(plays("button"), 1) << s.name;
        ASSERT_EQ(http.requests().size(), sent + 1) << s.name;  // no new token check
        EXPECT_EQ(http.requests().back().request.url, std::string(kRoyale) + s.url) << s.name;
        const auto& name = text("rankingValue");
        // The arrow sits right after the name and has to move with it, since the three names
        // differ in width.
        EXPECT_DOUBLE_EQ(named("periodArrow")->x(), name.x() + name.width()) << s.name;
        frames(600);
        EXPECT_EQ(shown("rightValue"), s.place) << s.name;
        EXPECT_EQ(list().row_count(), s.rows) << s.name;
        // The answer fills the value and the rows but must leave the chosen period's name alone.
        EXPECT_EQ(shown("rankingValue"), s.name);
    }
}

// Two quick taps: the weekly answer arrives while the monthly one is chosen.
TEST_F(RankScenes, RoyaleAnswerForAPeriodNoLongerChosenIsDiscarded) {
    signIn();
    reply("ranking?period=1", answer(200, royaleRanking(57, {"a"})));
    // The weekly answer takes 20 polls and the monthly one 60, so the stale one lands first, while
    // the screen still waits for the other.
    reply("ranking?period=2", answer(200, royaleRanking(80, {"a", "b", "c"})), 20);
    reply("ranking?period=3", answer(200, royaleRanking(3, {"me"})), 60);
    open(royale::kRankScene);
    frames(600);
    // The name can be tapped as well as the arrow. Two taps go from daily past weekly to monthly.
    tapNode(*named("rankingValue"));
    tapNode(*named("rankingValue"));
    frames(500);  // the weekly answer has come
    EXPECT_EQ(shown("rankingValue"), "Miesięczny");
    // Had the weekly answer been taken, this would read .../80 with three rows under the monthly
    // title.
    EXPECT_EQ(shown("rightValue"), "...");
    EXPECT_EQ(list().row_count(), 0u);
    frames(1000);
    EXPECT_EQ(shown("rightValue"), "1/3");
    EXPECT_EQ(list().row_count(), 1u);
}

// Leaves each scene once during the token check and once during the ranking request, then fails
// the request. A closed screen must not open a dialog or change the scene.
TEST_F(RankScenes, AnswersAfterTheScreenWasClosedDoNothing) {
    struct Case {
        const char* name;
        const char* scene;
        bool signed_in;
        const char* url_part;
    } cases[] = {
        {"classic token check", classic::kRankScene, false, "/api/createphoneaccount"},
        {"classic ranking", classic::kRankScene, true, "/api/weekrank"},
        {"royale token check", royale::kRankScene, false, "/api/createphoneaccount"},
        {"royale ranking", royale::kRankScene, true, "ranking?period=1"},
    };
    for (const auto& c : cases) {
        reopen_settings();
        if (c.signed_in) signIn();
        answers.clear();
        // kNever keeps the request open through the closing, so it ends only when complete is
        // called with its id.
        reply(c.url_part, answer(500), platform::FakeHttpClient::kNever);
        open(c.scene);
        ASSERT_EQ(urls(c.url_part).empty(), false) << c.name;
        // The id is taken before leaving, while the scene's pending request is still the last one
        // sent.
        const auto id = http.requests().back().id;
        back();
        ASSERT_EQ(engine->scenes().find(c.scene), nullptr) << c.name;
        http.complete(id, answer(500));
        frames(100);
        EXPECT_EQ(popup(), nullptr) << c.name;
        EXPECT_FALSE(api_error_shown()) << c.name;
        EXPECT_EQ(engine->scenes().current_id(), kLobbyScene) << c.name;
    }
    // Checked once after the loop, so an error reported in one of the four cases fails the test.
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace wz::app
