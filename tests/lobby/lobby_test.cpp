// The lobby scene: the stored mode, mode switches and the panel's pauses,
// the rating question, adverts, the menu's moves, the back key, and the
// skin cards shot from the lobby.
#include <gtest/gtest.h>

#include "client/app/controls/lobby/menu.h"
#include "client/app/controls/lobby/modes.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/gallery.h"
#include "client/engine/image.h"
#include "tests/lobby/lobby_fixture.h"
#include "tests/support/temp_dir.h"

namespace wz::app::testing {
namespace {

using Log = std::vector<std::string>;

// Linear search for the card's place in the strip, which also gives its resting offset. An id
// without a card gives -1, and the offset expected from that would lie one step to the right of
// the first card, so callers pass ids that have a card.
int cardIndex(const std::string& id) {
    const auto& cards = lobby::Modes::cards();
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (id == cards[i].id) return static_cast<int>(i);
    return -1;
}

// Each row stores a mode, starts the lobby and compares four things that must agree: the scene's
// mode, the value written back, the strip's offset and the panel's log.
TEST_F(LobbyTest, StoredModeOpensItsPanelAndCard) {
    struct Row {
        const char* stored;
        const char* mode;
    };
    // The first four ids have a card of their own and are kept. The last three have none, the
    // empty string included, and must fall back to royale.
    const Row rows[] = {{"royale", "royale"},     {"classic", "classic"}, {"miniWord", "miniWord"},
                        {"miniFour", "miniFour"}, {"battleroyale", "royale"}, {"privateClassic", "royale"},
                        {"", "royale"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // Drops whatever was logged while the previous row's engine was torn down, so the exact
        // comparison below sees this row alone.
        panel_log.clear();
        // Stored before start(), because the lobby takes its opening mode from the settings.
        settings().setValue("global_game_mode", std::string(row.stored));
        start();
        EXPECT_EQ(lobbyScene().mode(), row.mode);
        // The fallback is written back too: after a start with "battleroyale" stored, the setting
        // reads "royale".
        EXPECT_EQ(settings().getString("global_game_mode"), row.mode);
        // The strip moves left by one step per card: classic at index 0 rests at 0, royale at
        // index 1 rests at -kCardStep.
        EXPECT_EQ(lobbyScene().modes().offset(), -lobby::Modes::kCardStep * cardIndex(row.mode));
        // Built without a resume, then resumed once by the first show.
        EXPECT_EQ(panel_log, (Log{std::string(row.mode) + " create", std::string(row.mode) + " resume"}));
        // Each row needs a new engine and an empty screen, otherwise the next start() would meet
        // the lobby of this one.
        engine.reset();
        reset_screen();
    }
}

// The test stores no mode itself, so this covers the default, which must also end up in the
// settings and not just on the screen.
TEST_F(LobbyTest, FirstStartIsBattleRoyale) {
    start();
    EXPECT_EQ(lobbyScene().mode(), "royale");
    EXPECT_EQ(settings().getString("global_game_mode"), "royale");
}

TEST_F(LobbyTest, PickingAnotherCardSwitchesPanelsAndStoresTheMode) {
    settings().setValue("global_game_mode", std::string("classic"));
    start();
    panel_log.clear();
    auto& modes = lobbyScene().modes();
    // Mini Word is two cards to the right: tap it where it stands now.
    const engine::Point card = modes.card_centre(cardIndex("miniWord"));
    // card_centre is relative to the strip and moves with it, so the strip's own position is added
    // to get a point on the screen.
    tap(modes.x() + card.x, modes.y() + card.y);
    frames(300);
    // The order matters: the old panel is gone before the new one is created, and the new one is
    // resumed once because the lobby is on show.
    EXPECT_EQ(panel_log, (Log{"classic destroy", "miniWord create", "miniWord resume"}));
    EXPECT_EQ(settings().getString("global_game_mode"), "miniWord");
    EXPECT_EQ(lobbyScene().mode(), "miniWord");
    // A tap on another card makes the strip report twice, first the current card and then the
    // tapped one. The first report changes nothing, so there is one sound and one switch.
    EXPECT_EQ(plays("popup"), 1);
    EXPECT_EQ(modes.offset(), -lobby::Modes::kCardStep * cardIndex("miniWord"));
}

// The lobby must compare a reported mode with the current one: without that, a tap on the card
// already chosen would rebuild its panel and play the sound.
TEST_F(LobbyTest, PickingTheCurrentCardDoesNothing) {
    settings().setValue("global_game_mode", std::string("miniFour"));
    start();
    panel_log.clear();
    auto& modes = lobbyScene().modes();
    const engine::Point card = modes.card_centre(cardIndex("miniFour"));
    tap(modes.x() + card.x, modes.y() + card.y);
    frames(300);
    EXPECT_TRUE(panel_log.empty());
    EXPECT_EQ(plays("popup"), 0);
    EXPECT_EQ(settings().getString("global_game_mode"), "miniFour");
}

// Two separate causes must each give one pause and one resume: another scene covering the lobby,
// and the whole app being suspended. The log is cleared between them so that neither can hide a
// missing call of the other.
TEST_F(LobbyTest, PanelPausesWhileHiddenAndSuspended) {
    start();
    panel_log.clear();
    leaveAndReturn();
    EXPECT_EQ(panel_log, (Log{"royale pause", "royale resume"}));
    panel_log.clear();
    engine->push_suspend();
    // The pushed event is handled while frames run, so the suspend gets its own frames before the
    // resume is pushed.
    frames(20);
    engine->push_resume();
    frames(20);
    EXPECT_EQ(panel_log, (Log{"royale pause", "royale resume"}));
}

TEST_F(LobbyTest, DestroyingTheLobbyDestroysItsPanel) {
    start();
    panel_log.clear();
    // The lobby is hidden before it is removed, which is why the log has a pause ahead of the
    // destroy.
    engine->scenes().go_to("settings");
    engine->scenes().remove(kLobbyScene);
    frames(20);
    EXPECT_EQ(panel_log, (Log{"royale pause", "royale destroy"}));
}

// The store as a regular player leaves it; the question may come at the
// lobby's second show.
struct RatingRow {
    // Also used as the test's name suffix, so it must be unique and hold letters, digits or
    // underscores alone, as GoogleTest demands.
    const char* name;
    double rounds;
    // Goes into the streak's max. The current streak is 1 in every row, so a row that passes by
    // its streak proves that the longest one counts.
    int longestStreak;
    std::int64_t sinceLastAsk;  // seconds before the second show
    bool asks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RatingRow. It makes a failing row print its name instead of its raw bytes.
void PrintTo(const RatingRow& row, std::ostream* os) { *os << row.name; }

class RatingTest : public LobbyTest, public ::testing::WithParamInterface<RatingRow> {};

// Prepares the settings from the row, then shows the lobby twice. The first show must stay quiet
// even for a player who qualifies; the second one decides by rounds, longest streak and the time
// since the last question.
TEST_P(RatingTest, SecondShowAsksOnlyRegularPlayers) {
    const RatingRow& row = GetParam();
    settings().royale.setValue("games_count", row.rounds);
    Streak streak;
    streak.current = 1;
    streak.max = row.longestStreak;
    streak.last = local_date(clock.wall_seconds());
    settings().setStreak("global_streak", streak);
    // A sinceLastAsk of kStart gives 0 while the clock stands at kStart, which is how the
    // neverAsked row stands for a player with no earlier question.
    settings().setValue("last_rate_ask", static_cast<double>(clock.wall_seconds() - row.sinceLastAsk));
    start();
    EXPECT_EQ(count_nodes(view(), "popupYesNo"), 0) << "the first show never asks";
    leaveAndReturn(0);
    EXPECT_EQ(count_nodes(view(), "popupYesNo"), row.asks ? 1 : 0);
}

// The rows sit on both sides of each limit. 31 rounds or a longest streak of 5 is enough alone,
// while 30 rounds with a streak of 4 is not. Fourteen days are 14 * 86'400 = 1'209'600 seconds:
// exactly that long ago is still too soon, one second more asks.
INSTANTIATE_TEST_SUITE_P(Rows, RatingTest,
                         ::testing::Values(RatingRow{"rounds31", 31, 0, 1'209'601, true},
                                           RatingRow{"streak5", 0, 5, 1'209'601, true},
                                           RatingRow{"rounds30streak4", 30, 4, 1'209'601, false},
                                           RatingRow{"asked14DaysAgo", 31, 5, 1'209'600, false},
                                           RatingRow{"neverAsked", 31, 0, LobbyTest::kStart, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Depth-first search for a node whose whole text equals the given one; a part of a text does not
// match. It looks at the node's own text before its children and does not ask whether a node is
// visible.
bool showsText(engine::Node& n, const std::string& text) {
    if (const std::string* t = n.text(); t && *t == text) return true;
    if (!n.is_group()) return false;
    for (const auto& c : static_cast<engine::Group&>(n).children())
        if (showsText(*c, text)) return true;
    return false;
}

TEST_F(LobbyTest, RatingQuestionTextsAndNoAdvertsWhenItOpens) {
    settings().royale.setValue("games_count", 31.0);
    start();
    // start() cleared the calls of the first show; show again without the question.
    leaveAndReturn(0);
    // Asserted, because the advert and text checks below mean nothing unless the question is open.
    ASSERT_EQ(count_nodes(view(), "popupYesNo"), 1);
    EXPECT_EQ(adCalls("load"), 0);
    EXPECT_EQ(adCalls("show"), 0);
    // The time is stored when the question opens, not when it is answered, so leaving it
    // unanswered also starts the fourteen-day wait.
    EXPECT_EQ(settings().getNumber("last_rate_ask"), static_cast<double>(clock.wall_seconds()));
    EXPECT_TRUE(showsText(view(), "Kochasz Wyrazomat?"));
    EXPECT_TRUE(showsText(view(),
                          "Pokaż to, zostawiając ocenę ⭐⭐⭐⭐⭐ w sklepie!\n"
                          "Dzięki Twojej opinii inni też pokochają tę grę ❤\xEF\xB8\x8F"));
    EXPECT_TRUE(showsText(view(), "Oceń"));
    EXPECT_TRUE(showsText(view(), "Później"));
}

TEST_F(LobbyTest, EveryShowChecksTrackingAndAsksForAdverts) {
    start();
    EXPECT_EQ(tracking.requests, 1);
    leaveAndReturn(0);
    EXPECT_EQ(tracking.requests, 2);
    // There were two shows but one load is expected, because start() clears the advert calls of
    // the first. Tracking is not cleared, so its count above reaches 2.
    EXPECT_EQ(adCalls("load banner"), 1);
    EXPECT_EQ(adCalls("load interstitial"), 1);
}

TEST_F(LobbyTest, LaterAsksAgainAfterFourteenDaysAndRateNeverAgain) {
    settings().royale.setValue("games_count", 31.0);
    start();
    leaveAndReturn(0);
    auto* question = static_cast<PopupYesNo*>(find_node(view(), "popupYesNo"));
    ASSERT_NE(question, nullptr);
    // False stands for the "later" button: it leaves "rated" unset, so the question can return.
    question->answer(false);
    frames(20);
    EXPECT_EQ(settings().getBool("rated"), false);

    // 14 days in milliseconds, 1'209'600 * 1'000. The wait counts from the moment the question
    // opened, and the limit itself is still too early; the extra 1000 ms further down crosses it.
    clock.advance_ms(1'209'600'000);
    leaveAndReturn(0);
    EXPECT_EQ(count_nodes(view(), "popupYesNo"), 0) << "exactly 14 days is not enough";
    clock.advance_ms(1000);
    leaveAndReturn(0);
    // Looked up again, since the count of 0 above shows that the first popup has left the tree and
    // its pointer must not be used.
    question = static_cast<PopupYesNo*>(find_node(view(), "popupYesNo"));
    ASSERT_NE(question, nullptr);

    // Set before the answer, because answering is what calls the rating prompt.
    device_system.set_rating_prompt_answer(false);
    question->answer(true);
    frames(20);
    // Agreeing counts as rated even when the prompt could not be shown, so the player is not asked
    // again.
    EXPECT_EQ(settings().getBool("rated"), true);
    // The desktop cannot show the in-app prompt: the store's review page instead.
    EXPECT_EQ(device_system.calls(), (Log{"show_rating_prompt", "open_url https://review.test/"}));

    // 30 days are well past the fourteen, so "rated" alone holds the question back. The LL suffix
    // is needed: 30 * 24 * 3600 * 1000 is 2'592'000'000, which does not fit a 32-bit int.
    clock.advance_ms(30LL * 24 * 3600 * 1000);
    leaveAndReturn(0);
    EXPECT_EQ(count_nodes(view(), "popupYesNo"), 0);
}

// The counterpart of the desktop case: once the system prompt shows, the store link must stay
// closed, or the player would be asked in two places. A longest streak of 5 qualifies here without
// any rounds being set.
TEST_F(LobbyTest, RatePromptThatShowsOpensNoLink) {
    settings().setValue("last_rate_ask", 0.0);
    Streak streak;
    streak.max = 5;
    streak.last = local_date(clock.wall_seconds());
    settings().setStreak("global_streak", streak);
    start();
    leaveAndReturn(0);
    auto* question = static_cast<PopupYesNo*>(find_node(view(), "popupYesNo"));
    ASSERT_NE(question, nullptr);
    device_system.set_rating_prompt_answer(true);
    question->answer(true);
    // Compared as a whole list, so an extra open_url call would fail the test.
    EXPECT_EQ(device_system.calls(), (Log{"show_rating_prompt"}));
}

TEST_F(LobbyTest, HidingHidesAdverts) {
    start();
    // Cleared after the start so that the count below holds just the calls made by leaving the
    // lobby.
    ads->clear_calls();
    engine->scenes().go_to("settings");
    frames(20);
    EXPECT_EQ(adCalls("hide"), 1);
}

// Each row starts a new lobby, taps one menu item and checks the scene, the sound and the link
// together. The first two rows tap the same item: its target depends on the account type, login
// for a device account and the profile for an e-mail one.
TEST_F(LobbyTest, MenuMoves) {
    struct Row {
        const char* name;
        int accountType;
        // Index of the item from the left side of the menu's list; index 4 is the one that changes
        // its face over time, so it is tapped soon after the start, while it still shows Discord.
        std::size_t item;
        const char* scene;  // empty: the lobby stays
        const char* url;    // empty: no link
        int buttonSounds;
    };
    const Row rows[] = {
        {"device profile", 1, 0, "login", "", 1},
        {"email profile", 2, 0, "profile", "", 1},
        {"settings", 1, 2, "settings", "", 1},
        {"unregistered shop", 1, 1, "", "", 1},
        {"help", 1, 3, "about", "", 1},
        {"discord", 1, 4, "", "https://discord.test/", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written for every row before start(), because the settings outlive the engine and would
        // carry the previous row's account type over.
        settings().session.setValue("account_type", static_cast<double>(row.accountType));
        start();
        console.clear();
        const auto& menu = lobbyScene().menu();
        const engine::Point at = menu.item_centre(row.item);
        // The device's call list keeps growing from row to row, so an item without a link is
        // checked by an unchanged size and not by an empty list.
        const std::size_t before = device_system.calls().size();
        tap(at.x, at.y);
        frames(50);
        // An empty scene in the row means that the lobby must still be the current one.
        EXPECT_EQ(current(), std::string(row.scene).empty() ? kLobbyScene : row.scene);
        EXPECT_EQ(plays("button"), row.buttonSounds);
        if (std::string(row.url).empty()) {
            EXPECT_EQ(device_system.calls().size(), before);
        } else {
            EXPECT_EQ(device_system.opened_urls().back(), row.url);
        }
        // No shop scene is registered in this test, so the press still plays its sound, the lobby
        // stays, and the last console line must name the missing scene.
        if (std::string(row.name) == "unregistered shop") {
            ASSERT_FALSE(console.empty());
            EXPECT_NE(console.back().find("'shop'"), std::string::npos) << console.back();
        }
        engine.reset();
        reset_screen();
    }
}

TEST_F(LobbyTest, BackKeyLeavesTheApp) {
    start();
    // A full press, down and up, as a device sends it.
    engine->push_back_key(engine::KeyPhase::down);
    engine->push_back_key(engine::KeyPhase::up);
    frames(20);
    // The app leaves with code 0 straight away; the popup count below shows that no confirmation
    // comes first.
    EXPECT_EQ(device_system.exit_code(), 0);
    EXPECT_EQ(count_nodes(view(), "popupYesNo"), 0);
}

}  // namespace
}  // namespace wz::app::testing

namespace wz::app::testing {
namespace {

// Only the review link depends on the platform: iOS takes the App Store page, and the other two
// names tried here, desktop among them, take Google Play.
TEST(LinksFromConfig, StoreReviewPageFollowsThePlatform) {
    Config config;
    config.link_app_store_review = "https://apps.test/review";
    config.link_google_play = "https://play.test/app";
    config.link_discord = "https://discord.test/";
    EXPECT_EQ(links_from(config, "ios").store_review, "https://apps.test/review");
    EXPECT_EQ(links_from(config, "android").store_review, "https://play.test/app");
    EXPECT_EQ(links_from(config, "desktop").store_review, "https://play.test/app");
    EXPECT_EQ(links_from(config, "ios").discord, "https://discord.test/");
}

}  // namespace
}  // namespace wz::app::testing


namespace wz::app::testing {
namespace {

// The shop's skin cards are shots of this lobby: it must build without the
// app's start-up (no store, no servers) and leave no store behind.
TEST(SkinPreviews, ShootTheLobbyInEverySkin) {
    wz::test::TempDir out;
    // Asserted, since without a successful run there are no pictures to measure.
    ASSERT_EQ(gallery_main("--skin-previews", {out.path().string()}), 0);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
        const engine::PictureSize size = engine::picture_size(entry.path().string());
        EXPECT_EQ(size.w, 260) << entry.path();
        EXPECT_EQ(size.h, 422) << entry.path();
        ++files;
    }
    // Keeps the loop honest: with an empty directory it would check nothing and the test would
    // pass.
    EXPECT_GE(files, 2u);
    EXPECT_TRUE(std::filesystem::exists(out / "royale.png"));
}

}  // namespace
}  // namespace wz::app::testing
