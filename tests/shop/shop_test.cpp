// The shop on the app harness: the lobby and its services on the fake
// transport, the login screen as a blank, and the clock in Warsaw time
// (the event window follows the local calendar).
#include <gtest/gtest.h>

#include <vector>

#include "client/app/app.h"
#include "client/app/controls/background.h"
#include "client/app/controls/tabs.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/streak.h"
#include "client/app/helpers/system.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/shop.h"
#include "client/engine/shapes.h"
#include "client/engine/widgets/scroll_view.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/app/local_time.h"
#include "tests/support/app_harness.h"
#include "tests/support/headless_engine.h"

namespace wz::app::testing {
namespace {

// 9 October 2025, noon in Warsaw: the day before the event.
const std::int64_t kBeforeEvent = warsaw(2025, 10, 9);
// Ten days into the event, whose window runs from 10 October to 2 November in the tab test below.
const std::int64_t kDuringEvent = warsaw(2025, 10, 20);

// SetUp only prepares the settings and leaves opening the shop to the test, so that a test can
// first change the account, the streak or the token. As prepared, the session has a token and a
// user id but no email, which makes it the device account of the avatar test.
class Shop : public AppHarness {
protected:
    explicit Shop(std::int64_t start = kBeforeEvent) : AppHarness(start) {}

    void SetUp() override {
        AppHarness::SetUp();
        auto prefs = std::make_unique<platform::MemoryPreferences>();
        // Taken before the move, since the store's ownership passes to the settings; through this
        // pointer a test reads what the app has written.
        prefs_ = prefs.get();
        reopen_settings(std::move(prefs));
        auto& s = settings().session;
        s.setValue("token", std::string("tok"));
        s.setValue("user_id", std::string("7"));
        // One day (86400 s) from the fixture's own clock, not from real time. The last test
        // overwrites it with 0.0.
        s.setValue("token_expires", static_cast<double>(clock.wall_seconds() + 86400));
        settings().setValue("global_skin", std::string("default"));
    }

    // Call it before open(). With an email account a tap on an avatar leads to a dialog; without
    // one it leads to the login scene.
    void sign_in_by_email() { settings().session.setEmailAccount("ola@example.test", "sekret"); }

    // The lobby's services, then the shop opened over the lobby on `device`.
    void open(const std::string& device = "phone-small") {
        // A test may call this more than once, as the device and streak loops do, and each call
        // goes through the whole opening again. The scenes are registered before the first go_to,
        // because go_to finds them by id.
        start(profile(device));
        install_lobby_services(profile(device));
        register_shop(engine->scenes());
        register_lobby(engine->scenes());
        // Tests only ask whether this scene became the current one, so a blank is enough.
        engine->scenes().register_scene(kLoginScene, [] { return std::make_unique<BlankScene>(); });
        engine->scenes().go_to(kLobbyScene);
        frames(50);
        reopen();
    }
    // The shop opened anew over the lobby.
    void reopen() {
        engine->scenes().go_to(kShopScene);
        frames(50);
        // Opening may have played sounds; dropping them lets plays() count just what the test sets
        // off afterwards.
        audio->clear_calls();
    }

    // The result of find is dereferenced unchecked, so call this only while the shop exists. After
    // a close, tests compare find(kShopScene) with nullptr instead.
    ShopScene& shop() { return static_cast<ShopScene&>(*engine->scenes().find(kShopScene)); }
    // Keeps the order of the children, so comparing the result with a list checks the order of the
    // tabs as well as their labels. Children without the "tab:" prefix are passed over.
    std::vector<std::string> tab_labels() {
        std::vector<std::string> out;
        for (const auto& child : shop().tabs().children())
            if (child->name().starts_with("tab:")) out.push_back(*child->text());
        return out;
    }
    // The long wait lets the turn to the page finish before the test looks for a tile on it.
    void show_tab(const std::string& id) {
        tap_named("tab:" + id);
        frames(1100);
    }
    // An ASSERT in a helper leaves only the helper: when the node is missing, the failure is
    // recorded, no tap is made and the calling test runs on.
    void tap_named(std::string_view name) {
        auto* n = find_named(view(), name);
        ASSERT_NE(n, nullptr) << name;
        tapNode(*n);
    }
    // The name is compared first because the cast to Shape rests on it: && stops before the cast
    // for nodes of another name. The image is matched by the end of its path, so a caller need not
    // know the folder in front of it.
    engine::Node* tile(const std::string& filename) {
        return find_first(view(), [&](const engine::Node& n) {
            return n.name() == "avatarTile" && static_cast<const engine::Shape&>(n).fill().image.ends_with(filename);
        });
    }
    void tap_tile(const std::string& filename) {
        auto* n = tile(filename);
        ASSERT_NE(n, nullptr) << filename;
        tapNode(*n);
    }
    // Both phases are queued before any frame runs, so the engine gets a whole key press.
    void back_key() {
        engine->push_back_key(engine::KeyPhase::down);
        engine->push_back_key(engine::KeyPhase::up);
        frames(50);
    }
    bool shows(std::string_view text) { return find_text(view(), text) != nullptr; }

    // Not owned. It points to the store given away in SetUp, so it must not be used once the
    // settings have let go of that store.
    platform::MemoryPreferences* prefs_ = nullptr;
};

// The start time has to go through the constructors, because the harness takes it there; the event
// tab is then present from the first open().
class ShopDuringEvent : public Shop {
protected:
    ShopDuringEvent() : Shop(kDuringEvent) {}
};

// Walks one clock over both edges of the window. 10 October 00:00:00 and 2 November 23:59:59 are
// inside; one second earlier and one second later, respectively, are outside.
TEST_F(Shop, TheHalloweenTabComesFirstOnlyInsideTheEventWindow) {
    open();
    const std::vector<std::string> two = {"SKÓRKI", "AVATARY"}, three = {"HALLOWEEN", "SKÓRKI", "AVATARY"};
    struct Row {
        const char* name;
        std::int64_t at;
        std::vector<std::string> tabs;
    };
    // In time order: the clock only runs forward.
    const Row rows[] = {
        {"the last second before", warsaw(2025, 10, 9, 23, 59, 59), two},
        {"the first day", warsaw(2025, 10, 10, 0, 0, 0), three},
        {"the last second of the last day", warsaw(2025, 11, 2, 23, 59, 59), three},
        {"the day after", warsaw(2025, 11, 3, 0, 0, 0), two},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_LE(clock.wall_seconds(), row.at);
        // Wall time is in seconds, the step in milliseconds. From noon to 23:59:59 is 43,199 s,
        // less what open() has already used, and that difference times 1000 is the first step.
        clock.advance_ms((row.at - clock.wall_seconds()) * 1000);
        // Without this the scene from the previous row would still be there; reopen() must start
        // from a shop built after the clock has moved.
        engine->scenes().remove(kShopScene);
        reopen();
        EXPECT_EQ(tab_labels(), row.tabs);
        // The index counts from 1, so this is the first tab: the skins outside the window, the
        // event inside it. The event tests can therefore tap event tiles without show_tab, and the
        // swipe test starts on the skins.
        EXPECT_EQ(shop().tabs().selected_index(), 1);
        EXPECT_EQ(find_named(view(), "eventPage") != nullptr, row.tabs.size() == 3);
    }
}

TEST_F(Shop, TheTopBarAndTheTabsFitEveryDevice) {
    for (const char* device : {"phone-small", "phone-notch", "android-tall"}) {
        SCOPED_TRACE(device);
        open(device);
        const ScreenLimits& limits = screen();
        const auto bar = find_named(view(), "tabsBar")->world_bounds();
        const auto close = find_named(view(), "close")->world_bounds();
        const auto* top_bar = find_node(view(), "topBar");
        ASSERT_NE(top_bar, nullptr);
        // Two layouts are accepted. With the top bar visible the tabs start 52 + 12 = 64 below the
        // upper limit and the close button ends above them; with it hidden the tabs start at the
        // limit itself and share their row with the close button.
        if (top_bar->visible()) {
            EXPECT_EQ(bar.y, limits.minY + 52 + 12) << "the tabs start below the bar";
            EXPECT_LE(close.y + close.h, bar.y);
        } else {
            EXPECT_EQ(bar.y, limits.minY);
            EXPECT_DOUBLE_EQ(close.y + close.h / 2, bar.y + bar.h / 2) << "the close button sits on the bar's middle";
        }
        EXPECT_LE(close.x + close.w, limits.maxX);
        // Each page has its own node named "pageBox", so the search starts at the page; from the
        // view, both rounds could find the same box.
        for (const char* page : {"skinsPage", "avatarsPage"}) {
            const auto box = find_named(*find_named(view(), page), "pageBox")->world_bounds();
            EXPECT_EQ(box.y, bar.y + bar.h + 12) << page;
            EXPECT_DOUBLE_EQ(box.y + box.h, limits.maxY) << page;
        }
    }
}

TEST_F(Shop, ASkinTapRebuildsTheLobbyInItAndTheNextStartKeepsIt) {
    open();
    // Copied by value, because the tap below removes the shop scene and its nodes.
    const engine::Color before = static_cast<engine::Shape*>(find_named(view(), "background"))->fill().color;
    tap_named("skin:dark");
    frames(600);
    ASSERT_EQ(current(), kLobbyScene);
    EXPECT_EQ(engine->scenes().find(kShopScene), nullptr);
    EXPECT_EQ(plays("button"), 1);
    EXPECT_EQ(skin().name(), "dark");
    const engine::Color lobby = static_cast<engine::Shape*>(find_named(view(), "background"))->fill().color;
    // Checked from two sides: the colour must differ from the one before the tap and must equal
    // that of the skin now loaded.
    EXPECT_FALSE(lobby == before);
    EXPECT_EQ(lobby, skin().default_.background.getFill().color);
    // Read from the store itself, which shows that the choice got past the settings object and
    // will be there for the next start.
    EXPECT_EQ(prefs_->get("global_skin"), platform::PrefValue(std::string("dark")));

    // The card of the skin already on: still the whole change, to the lobby.
    reopen();
    tap_named("skin:dark");
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(plays("button"), 1);

    // A new start of the app on the same preferences.
    auto kept = std::make_unique<platform::MemoryPreferences>();
    // The restarted app must own its store, so the entries are copied one by one. This has to
    // happen before services.reset(), as prefs_ does not keep its store alive.
    for (const auto& key : prefs_->keys()) ASSERT_TRUE(kept->set(key, *prefs_->get(key)).ok());
    services.reset();
    AppServices restarted;
    SettingsHome home;
    home.preferences = std::move(kept);
    // A new store without the old credentials: only the preferences carry over, so the skin can
    // have come from nowhere else.
    home.credentials = std::make_unique<platform::MemoryCredentialStore>();
    home.clock = &clock;
    restarted.open_settings(std::move(home));
    restarted.engine = wz::testing::make_headless_engine("phone-small", clock);
    start_app(*restarted.engine, device_system);
    restarted.engine->step(50);
    EXPECT_EQ(restarted.engine->scenes().current_id(), kLobbyScene);
    EXPECT_EQ(skin().name(), "dark");
}

TEST_F(ShopDuringEvent, ADeviceAccountTappingAnyAvatarGoesToTheLogin) {
    open();
    struct Row {
        const char* tab;
        const char* filename;
    };
    for (const Row& row : {Row{"avatars", "avatars/003-cat-ai.png.txt"}, Row{"event", "avatars/halloween25/01.png.txt"}}) {
        SCOPED_TRACE(row.filename);
        // The shop opens on the event tab during the event, so only the other row has to change
        // tabs.
        if (std::string(row.tab) != "event") show_tab(row.tab);
        tap_tile(row.filename);
        frames(50);
        EXPECT_EQ(current(), kLoginScene);
        EXPECT_EQ(engine->scenes().find(kShopScene), nullptr);
        // Counted from the root, so a dialog left over any scene would show up too.
        EXPECT_EQ(count_nodes(root(), "popupYesNo") + count_nodes(root(), "popup"), 0);
        engine->scenes().go_to(kLobbyScene);
        frames(50);
        reopen();
    }
    // Covers both rows, since the requests of the whole test are counted.
    EXPECT_EQ(sent("/api/avatar"), 0);
}

TEST_F(ShopDuringEvent, TheBestStreakUnlocksAndTheCurrentOneIsShown) {
    sign_in_by_email();
    const LocalDate today = local_date(clock.wall_seconds());
    // On 20 October yesterday is the 19th and before is the 17th, so in the second row the 18th
    // and 19th went by without a game.
    const LocalDate yesterday = previous_day(today), before = previous_day(previous_day(yesterday));
    struct Row {
        const char* name;
        LocalDate last;
        const char* shown;
    };
    for (const Row& row : {Row{"played yesterday", yesterday, "TWOJA PASSA: 3"},
                           Row{"missed a day", before, "TWOJA PASSA: 0"}}) {
        SCOPED_TRACE(row.name);
        Streak streak;
        // The two figures are kept apart on purpose. The label shows current, which drops from 3
        // to 0 once a day is missed, while the tiles go by max: with 4, tile 08 is open in both
        // rows and tile 09, which needs 5, stays dimmed.
        streak.current = 3;
        streak.max = 4;
        streak.last = row.last;
        settings().setStreak("halloween25_streak", streak);
        open();
        EXPECT_EQ(*find_named(view(), "streak")->text(), row.shown);
        EXPECT_EQ(tile("avatars/halloween25/08.png.txt")->alpha(), 1);
        EXPECT_LT(tile("avatars/halloween25/09.png.txt")->alpha(), 1);

        tap_tile("avatars/halloween25/08.png.txt");
        EXPECT_TRUE(shows("Zmień obrazek"));
        // Declining keeps the count of avatar requests at zero for the check after the loop.
        tap_named("popupNo");
        frames(100);
        // Moves the list before the tap on tile 09, which is to answer with a message and not with
        // a question.
        find_node<engine::ScrollView>(view(), "scrollView", "eventList")->scroll_to(0, 1000);
        tap_tile("avatars/halloween25/09.png.txt");
        EXPECT_TRUE(shows("Ten obrazek wymaga passy 5 w evencie Halloween."));
        EXPECT_EQ(count_nodes(view(), "popupYesNo"), 0);
        tap_named("popupButton");
        frames(100);
    }
    EXPECT_EQ(sent("/api/avatar"), 0);
}

TEST_F(Shop, ASwipeTurnsToTheAvatarsAndPastTheLastPageSpringsBack) {
    open();
    const auto cards = find_named(view(), "skin:default2")->world_bounds();
    const double y = cards.y + cards.h / 2;  // over the cards, not beside them
    // Looks the node up at each call, so every use reads the present position.
    auto pages_x = [&] { return find_named(view(), "pages")->x(); };
    // 150 to the left with the finger still down. The end of the touch is sent on its own, which
    // lets the second half of the test look at the pages in mid-drag.
    drag(250, 100, y);
    touch(engine::TouchPhase::ended, 100, y);
    frames(600);
    EXPECT_EQ(shop().tabs().getCurrentId(), "avatars");
    // The second page sits one page width to the left, hence minus 320.
    EXPECT_EQ(pages_x(), -320);

    drag(250, 100, y);
    EXPECT_LT(pages_x(), -320) << "the pages follow the finger";
    touch(engine::TouchPhase::ended, 100, y);
    frames(600);
    EXPECT_EQ(shop().tabs().getCurrentId(), "avatars");
    EXPECT_EQ(pages_x(), -320);
}

TEST_F(Shop, CloseAndBackWaitForAnUploadToAnswer) {
    sign_in_by_email();
    open();
    // The request stays open until http.complete answers it below, so the back key arrives while
    // the upload is under way.
    serve_hang("/api/avatar");
    show_tab("avatars");
    tap_tile("avatars/003-cat-ai.png.txt");
    tap_named("popupYes");
    back_key();
    frames(600);
    EXPECT_EQ(current(), kShopScene);

    http.complete(last_id("/api/avatar"), answer(200));
    frames(100);
    EXPECT_TRUE(shows("Avatar został zmieniony"));
    tap_named("popupButton");
    frames(100);
    // The taps on the dialog may have sounded; after this a count of zero speaks for the back key
    // alone.
    audio->clear_calls();
    back_key();
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(plays("button"), 0) << "the back key closes silently";
    EXPECT_EQ(engine->scenes().find(kShopScene), nullptr);

    reopen();
    tap_named("close");
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(plays("button"), 1);
}

TEST_F(Shop, AFailedTokenCheckShowsTheDialogAndTheShopStays) {
    sign_in_by_email();
    // Zero lies far before the fixture's clock, so the token has run out. This and the 401 reply
    // have to be in place before open().
    settings().session.setValue("token_expires", 0.0);
    serve("/api/simpleauth", 401, nlohmann::json::object());
    open();
    frames(100);
    EXPECT_TRUE(shows("Wystąpił nieoczekiwany błąd autoryzacji."));
    EXPECT_EQ(current(), kShopScene);
}

}  // namespace
}  // namespace wz::app::testing
