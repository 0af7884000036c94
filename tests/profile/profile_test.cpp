// The profile screen: level and progress, the screen filled from the
// profile answer, the 10 s fallback, failures, signing out, and leaving
// before the answer or the fallback comes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "client/app/controls/keyValueLabel.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/progress.h"
#include "client/app/helpers/image.h"
#include "client/app/helpers/level.h"
#include "client/app/helpers/navigation.h"
#include "client/app/scenes/profile.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"
#include "tests/app/local_time.h"
#include "tests/support/app_harness.h"
#include "tests/support/temp_dir.h"

namespace wz::app::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Drives the real profile scene over a fake HTTP client and checks what the stage then shows. The
// answer built here as JSON is served at once or left hanging, the fixture opens the scene from a
// blank lobby, and its helpers read rows, badge pictures and alpha back from nodes found by name.
// Tests step time with frames, counted in milliseconds, to land before or after a fade or the
// fallback. The session, the fake answers and the sound log are shared state, so tests with
// several cases reset what the previous case left behind. The level formula is checked without
// opening the scene.
json badge(int i) { return {{"Name", "Odznaka " + std::to_string(i)}, {"Url", "https://127.0.0.1:1/b" + std::to_string(i) + ".png"}}; }

// The expected texts follow from these numbers: 32500 points are level 22 at 50 percent, and an
// average of 12.5 must show as 12.50. Badges are numbered from 0, so the same count gives the same
// URLs that cache_badges prepares.
json profileAnswer(int badges = 0) {
    json list = json::array();
    for (int i = 0; i < badges; ++i) list.push_back(badge(i));
    // 31 March 2024, 23:30 UTC: already 1 April in Warsaw.
    return {{"DisplayName", "Ala"},   {"AvatarL", "http://127.0.0.1:1/ala.jpg"},
            {"Points", 32500},        {"AvgPoints", 12.5},
            {"Games", 41},            {"Words", 900},
            {"MaxWords", 37},         {"Added", "/Date(1711927800000)/"},
            {"Badges", list}};
}

using Rows = std::vector<std::tuple<std::string, std::string, bool>>;

// Starts each test on the lobby with a valid e-mail session. The lobby and the edit screen are
// blank scenes, so only the profile scene brings its own nodes and requests.
class ProfileTest : public AppHarness {
protected:
    // The base set-up has to come first, because the engine, the HTTP client and the settings used
    // below belong to the harness. Scenes are registered before go_to can name them.
    void SetUp() override {
        AppHarness::SetUp();
        use_warsaw_time();
        install_fake_api();
        install_remote_images(http, cache.path());
        auto& scenes = engine->scenes();
        scenes.register_scene(kLobbyScene, [] { return std::make_unique<BlankScene>(); });
        scenes.register_scene(kProfileEditScene, [] { return std::make_unique<BlankScene>(); });
        register_profile(scenes);
        scenes.go_to(kLobbyScene);
        // An e-mail account reads back as account type 2, which the sign-out test relies on. The
        // token is valid for 3600 s, so opening the profile asks /api/user directly instead of
        // signing in first.
        settings().session.setEmailAccount("ala@example.com", "tajne");
        settings().session.updateToken("tok", "jwt", 3600, "me");
    }
    // The scene is removed and a few frames run while the harness is still up; the base teardown
    // comes last.
    void TearDown() override {
        engine->scenes().remove(engine->scenes().current_id());
        frames(50);
        AppHarness::TearDown();
    }

    // Stops 100 ms after opening, early enough for tests to look at the page before its fade or
    // the fallback. Clearing the sound log means that later counts leave out anything played on
    // the way in.
    void open() {
        open_scene(*engine, kProfileScene);
        frames(100);
        audio->clear_calls();
    }
    // Sends a full key press, down and up, then waits 600 ms so that the change of scene is over
    // when the caller checks it.
    void back() {
        engine->push_back_key(engine::KeyPhase::down);
        engine->push_back_key(engine::KeyPhase::up);
        frames(600);
    }
    // The badge pictures come from the cache, so they are placed at once.
    void cache_badges(int n) {
        const fs::path picture = fs::path(WZ_RESOURCES_DIR) / "img" / "circle_mask.png";
        for (int i = 0; i < n; ++i) {
            const fs::path file = remote_images().cache_file(badge(i)["Url"]);
            // copy_file without options fails when the target exists, so a picture already in the
            // cache is left as it is.
            if (!fs::exists(file)) fs::copy_file(picture, file);
        }
    }

    // Throws instead of returning null, so a missing node fails the test with its name in the
    // message. Use find_named directly where absence is the expected result.
    engine::Node& named(const std::string& name) {
        engine::Node* n = find_named(engine->stage(), name);
        if (!n) throw std::runtime_error("no node named " + name);
        return *n;
    }
    // Reads each key-value row of a group in child order as key, value and whether its background
    // has the even style's colour. Other children of the group are skipped by the cast, so a group
    // without rows gives an empty list.
    Rows rows(const std::string& group) {
        Rows out;
        for (const auto& c : static_cast<engine::Group&>(named(group)).children())
            if (auto* row = dynamic_cast<KeyValueLabel*>(c.get())) {
                const auto& face = *find_named<engine::Shape>(*row, "keyValueRow");
                out.emplace_back(*row->key_text().text(), *row->value_text().text(),
                                 face.fill().color == skin().default_.keyValue.even.getFill().color);
            }
        return out;
    }
    // Badge pictures per row, top to bottom.
    std::vector<int> badge_rows() {
        // Pictures with exactly the same y count as one row, and the map sorts the rows by y.
        // Seven badges at three per row therefore come out as 3, 3, 1.
        std::map<double, int> by_y;
        auto& list = static_cast<engine::ScrollView&>(named("badges"));
        for (const auto& c : list.content().children())
            if (c->name() == "remoteImage") ++by_y[c->y()];
        std::vector<int> out;
        for (auto [y, n] : by_y) out.push_back(n);
        return out;
    }
    bool showsText(const std::string& s) { return find_text(engine->stage(), s) != nullptr; }
    double page_alpha() { return named("profilePage").alpha(); }

    // Holds the picture cache for one test, so badge files do not carry over to the next.
    test::TempDir cache;
};

// The cases sit on both sides of each change of band. A level costs 1000 points up to 20000, then
// 5000 up to 120000, then 10000. So 32500 is 20 + 12500 / 5000 = 22.5, level 22 at 50 percent, and
// 125000 is 40 + 5000 / 10000, level 40 at 50 percent. Percentages are cut, not rounded: 999 gives
// 99. Negative points count as level 0, and the last case needs more than 32 bits.
TEST_F(ProfileTest, LevelAndProgressAcrossTheBands) {
    struct Row {
        std::int64_t points, level;
        int percent;
        double bar;
    } rows[] = {
        {-5, 0, 0, 0},           {0, 0, 0, 0},         {999, 0, 99, 270},         {1000, 1, 0, 0},
        {19999, 19, 99, 270},    {20000, 20, 0, 0},    {32500, 22, 50, 136},      {119999, 39, 99, 270},
        {120000, 40, 0, 0},      {125000, 40, 50, 136}, {10'000'125'000, 1'000'040, 50, 136},
    };
    for (const Row& r : rows) {
        const Level got = level_for_points(r.points);
        EXPECT_EQ(got, (Level{r.level, r.percent})) << r.points << " points";
        EXPECT_DOUBLE_EQ(Progress(got.percent).fill_width(), r.bar) << r.points << " points";
    }
}

TEST_F(ProfileTest, TheAnswerFillsRowsStatisticsAndBadgeRows) {
    // Seven badges fill two rows of three and leave one over; none must leave the list with no
    // rows and no height.
    struct Case {
        int badges;
        std::vector<int> rows;
    } cases[] = {{7, {3, 3, 1}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.badges) + " badges");
        cache_badges(c.badges);
        // Drops the previous case's answer so that this case's badge list is the one served.
        clear_answers();
        serve("/api/user", 200, profileAnswer(c.badges));
        open();
        EXPECT_NE(last_url("/api/user").find("access_token=tok"), std::string::npos);
        // Lets the page finish fading in before its alpha is compared with 1.
        frames(600);
        EXPECT_DOUBLE_EQ(page_alpha(), 1);
        EXPECT_TRUE(named("userBox").visible());
        EXPECT_TRUE(named("edit").visible());
        EXPECT_EQ(*named("displayName").text(), "Ala");
        EXPECT_DOUBLE_EQ(static_cast<Progress*>(find_node(named("profileRows"), "progress"))->fill_width(), 136);
        // The colours alternate from the top of each group, so the same entry can differ: the
        // joining date is even as second row here and not even as seventh row below.
        EXPECT_EQ(rows("profileRows"), (Rows{{"Poziom", "22", false}, {"Dołaczył", "01.04.2024", true}}));
        EXPECT_EQ(rows("statsRows"), (Rows{{"Poziom", "22", false},
                                           {"Liczba punktów", "32500", true},
                                           {"Średnia punktów", "12.50", false},
                                           {"Liczba gier", "41", true},
                                           {"Liczba słów", "900", false},
                                           {"Najwięcej słów", "37", true},
                                           {"Dołaczył", "01.04.2024", false}}));
        EXPECT_EQ(badge_rows(), c.rows);
        // Each row of badges takes 93 units, so three rows make 279 and no badges make 0.
        EXPECT_DOUBLE_EQ(static_cast<engine::ScrollView&>(named("badges")).content_height(), c.rows.size() * 93.0);
        back();
        ASSERT_EQ(current(), kLobbyScene);
    }
}

TEST_F(ProfileTest, WithoutAnAnswerOnlyTheSignOutShowsAfterTenSeconds) {
    serve_hang("/api/user");
    open();
    // open has already used 100 ms, so this stops about 100 ms short of the 10 s fallback, with
    // the page still hidden. The next 800 ms cover both the fallback and the fade.
    frames(ProfileScene::kFallbackMs - 200);
    EXPECT_DOUBLE_EQ(page_alpha(), 0);
    frames(800);
    EXPECT_DOUBLE_EQ(page_alpha(), 1);
    EXPECT_TRUE(named("logout").effectively_visible());
    EXPECT_FALSE(named("edit").effectively_visible());
    EXPECT_FALSE(named("userBox").effectively_visible());
    EXPECT_TRUE(rows("profileRows").empty());
    EXPECT_TRUE(rows("statsRows").empty());

    // A late answer still fills the page.
    http.complete(last_id("/api/user"), answer(200, profileAnswer().dump()));
    frames(600);
    EXPECT_TRUE(named("edit").effectively_visible());
    EXPECT_EQ(rows("statsRows").size(), 7u);
}

// Closing the dialog must neither leave the scene nor stop the fallback, which still brings up the
// sign-out. An answer with status 200 but no Points is treated as a failure too, and the edit
// button stays hidden.
TEST_F(ProfileTest, FailuresShowTheirDialogAndKeepThePlayerOnTheScreen) {
    json no_points = profileAnswer();
    no_points.erase("Points");
    struct Case {
        const char* name;
        bool expired;
        const char* url;
        int status;
        json body;
        const char* message;
    } cases[] = {
        {"e-mail sign-in refused", true, "/api/simpleauth", 403, json::object(),
         "Wystąpił nieoczekiwany błąd autoryzacji."},
        {"profile answers 500", false, "/api/user", 500, json::object(),
         "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 500]"},
        {"profile without Points", false, "/api/user", 200, no_points,
         "Wystąpił nieoczekiwany błąd połączenia z serwerem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lifetime of 0 makes the token expired at once, so the scene has to sign in by e-mail
        // first and meets the 403 there.
        if (c.expired) settings().session.updateToken("tok", "jwt", 0, "me");
        clear_answers();
        serve(c.url, c.status, c.body);
        open();
        ASSERT_TRUE(showsText(c.message));
        tapNode(named("popupButton"));
        frames(600);
        EXPECT_FALSE(api_error_shown());
        EXPECT_EQ(current(), kProfileScene);
        EXPECT_FALSE(named("edit").visible());
        frames(ProfileScene::kFallbackMs);
        EXPECT_TRUE(named("logout").effectively_visible());
        back();
        // Restores a valid token, otherwise the next cases would stop at the sign-in and never
        // reach /api/user.
        settings().session.updateToken("tok", "jwt", 3600, "me");
    }
}

// Answering no must leave the account and its token untouched and remove the dialog, so that the
// second tap on the sign-out can open it again.
TEST_F(ProfileTest, NoKeepsTheSessionAndYesSignsOutToTheLobby) {
    serve("/api/user", 200, profileAnswer());
    open();
    frames(600);

    tapNode(named("logout"));
    frames(100);
    ASSERT_TRUE(showsText("Czy na pewno chcesz się wylogować?"));
    EXPECT_TRUE(showsText("Wyloguj"));
    tapNode(named("popupNo"));
    frames(100);
    EXPECT_EQ(current(), kProfileScene);
    EXPECT_EQ(find_node(engine->stage(), "popupYesNo"), nullptr);
    EXPECT_EQ(settings().session.getAccountType(), 2);
    EXPECT_EQ(settings().session.getString("token"), "tok");

    tapNode(named("logout"));
    frames(100);
    // Cleared after the dialog is open, so the single button sound counted below is that of the
    // yes tap.
    audio->clear_calls();
    tapNode(named("popupYes"));
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(engine->scenes().find(kProfileScene), nullptr);
    EXPECT_EQ(plays("button"), 1);
    // Signing out turns the e-mail account, type 2, back into type 1.
    EXPECT_EQ(settings().session.getAccountType(), 1);
    EXPECT_EQ(settings().session.getString("token"), "");
}

// Whichever way the player leaves, the profile scene must be removed and not just hidden, with
// exactly one button sound. The back key counts as a button here.
TEST_F(ProfileTest, EditCloseAndBackLeaveTheSceneRemoved) {
    struct Case {
        const char* name;
        std::function<void()> leave;
        const char* to;
    } cases[] = {
        {"EDYTUJ", [&] { tapNode(named("edit")); frames(50); }, kProfileEditScene},
        {"close icon", [&] { tapNode(named("close")); frames(600); }, kLobbyScene},
        {"back key", [&] { back(); }, kLobbyScene},
    };
    serve("/api/user", 200, profileAnswer());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends on the edit screen, so each round returns to the lobby before
        // opening the profile again.
        engine->scenes().go_to(kLobbyScene);
        open();
        frames(600);
        audio->clear_calls();
        c.leave();
        EXPECT_EQ(current(), c.to);
        EXPECT_EQ(engine->scenes().find(kProfileScene), nullptr);
        EXPECT_EQ(plays("button"), 1);
    }
}

TEST_F(ProfileTest, AnswerAndFallbackAfterTheSceneIsGoneDoNothing) {
    serve_hang("/api/user");
    open();
    back();
    ASSERT_EQ(current(), kLobbyScene);
    // Completes the request once its scene is gone. The wait that follows also runs past the
    // moment the fallback would have fired, and neither may bring the page back or change the
    // scene.
    http.complete(last_id("/api/user"), answer(200, profileAnswer().dump()));
    frames(ProfileScene::kFallbackMs + 1000);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(find_named(engine->stage(), "profilePage"), nullptr);
}

}  // namespace
}  // namespace wz::app::testing
