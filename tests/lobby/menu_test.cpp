// The lobby menu: the fifth item's faces over time, pauses, the Halloween
// promotion window and its animation, and where a press reports.
#include <gtest/gtest.h>

#include "client/app/controls/lobby/menu.h"
#include "client/engine/image.h"
#include "tests/lobby/lobby_fixture.h"

namespace wz::app::testing {
namespace {

// Runs the menu alone on the scene layer, without the lobby scene. Presses land in chosen by id,
// so a test reads what was reported without any scene change.
class MenuTest : public LobbyTest {
protected:
    lobby::Menu& makeMenu() {
        makeEngine();
        return lobby::Menu::create(*engine, engine->scene_layer(),
                                   [this](const lobby::MenuChoice& c) { chosen.push_back(c.id); });
    }
    // Taps the item at index 4 and returns the id it reported. The list is cleared first, so an
    // empty result means that this tap reported nothing and an older report cannot be taken for
    // it.
    std::string tapFifth(lobby::Menu& menu) {
        chosen.clear();
        const engine::Point at = menu.item_centre(4);
        tap(at.x, at.y);
        return chosen.empty() ? std::string() : chosen.back();
    }
    std::vector<std::string> chosen;
};

TEST_F(MenuTest, FifthItemAlternatesAndReportsTheFaceShown) {
    auto& menu = makeMenu();
    EXPECT_EQ(*menu.item_title(4).text(), "Discord");
    EXPECT_EQ(tapFifth(menu), "discord");
    // The wait lasts 10 s and the slide about 0.2 s, and the face changes at the end of the slide.
    // At 10.15 s the old title must therefore still be there; the next 100 ms pass the swap.
    frames(10'150);
    EXPECT_EQ(*menu.item_title(4).text(), "Discord") << "still sliding out";
    frames(100);
    EXPECT_EQ(*menu.item_title(4).text(), "TikTok");
    // The waits so far add up to 11'250 ms; the 11'300 subtracted below leaves a little room for
    // the taps.
    frames(1000);
    EXPECT_EQ(tapFifth(menu), "tiktok");
    EXPECT_EQ(menu.item_id(4), "tiktok");
    // Two swaps, at 10.2 s and 20.4 s: Discord again at about 21 s.
    frames(21'000 - 11'300);
    EXPECT_EQ(*menu.item_title(4).text(), "Discord");
    EXPECT_EQ(tapFifth(menu), "discord");
}

// The time already waited survives the pause: 5 s before it plus 5.1 s after it make 10.1 s, which
// is in the middle of the slide, and 300 ms more complete the swap. A wait restarted by the resume
// would still show Discord here.
TEST_F(MenuTest, PauseHoldsTheSwap) {
    auto& menu = makeMenu();
    frames(5000);
    menu.pause();
    frames(60'000);
    EXPECT_EQ(menu.item_id(4), "discord");
    menu.resume();
    frames(5100);
    EXPECT_EQ(menu.item_id(4), "discord");
    frames(300);
    EXPECT_EQ(menu.item_id(4), "tiktok");
}

// A pause lets the running slide finish but must not start the next wait. After 60 paused seconds
// the item is still TikTok, and the full 10 s run from the resume: 9.9 s is too early, 10.3 s is
// past the swap.
TEST_F(MenuTest, PausedDuringTheSlideKeepsTheNextWaitForTheResume) {
    auto& menu = makeMenu();
    frames(10'050);  // the timer has fired, the slide runs
    menu.pause();
    frames(60'000);
    EXPECT_EQ(menu.item_id(4), "tiktok") << "the slide in progress finishes";
    menu.resume();
    frames(9'900);
    EXPECT_EQ(menu.item_id(4), "tiktok");
    frames(400);
    EXPECT_EQ(menu.item_id(4), "discord");
}

TEST_F(MenuTest, PressReportsWhereverTheFingerLifts) {
    auto& menu = makeMenu();
    const engine::Point help = menu.item_centre(3);
    touch(engine::TouchPhase::began, help.x, help.y);
    // The finger leaves the pressed item before it lifts. The report still goes to the item where
    // the press began, and it comes on the release, not on the move.
    touch(engine::TouchPhase::moved, 20, 100);
    EXPECT_TRUE(chosen.empty());
    touch(engine::TouchPhase::ended, 20, 100);
    EXPECT_EQ(chosen, (std::vector<std::string>{"help"}));
    // The title under the square takes no touch.
    chosen.clear();
    const engine::Point store = menu.item_centre(1);
    tap(store.x, store.y + lobby::Menu::kTitleOffset);
    EXPECT_TRUE(chosen.empty());
}

// 2 November 2025 noon UTC: the last day of the promotion.
class PromotionMenuTest : public MenuTest {
protected:
    void SetUp() override {
        // The clock is replaced before the base set-up, so whatever is built from here on already
        // sees the promotion's date.
        clock = platform::ManualClock{1'762'084'800};
        MenuTest::SetUp();
    }
};

TEST_F(PromotionMenuTest, PictureExistsAndPopsUpOnEveryResume) {
    auto& menu = makeMenu();
    engine::Image* promo = menu.promotion();
    ASSERT_NE(promo, nullptr);
    EXPECT_FALSE(promo->visible());
    // The second round proves that a resume restarts the whole animation after a pause, from the
    // small size and not from where it ended.
    for (int round = 0; round < 2; ++round) {
        menu.resume();
        frames(20);
        EXPECT_TRUE(promo->visible());
        // So tight a tolerance means that the growth has not begun after 20 ms; the picture waits
        // at a tenth of its size.
        EXPECT_NEAR(promo->scale_x(), 0.1, 1e-9);
        frames(1500 + 800);
        EXPECT_NEAR(promo->scale_x(), 1, 1e-6);
        // About 4.3 s after the resume the picture has hidden itself, without waiting for the
        // pause.
        frames(1500 + 520);
        EXPECT_FALSE(promo->visible());
        menu.pause();
    }
}

class AfterPromotionMenuTest : public MenuTest {
protected:
    void SetUp() override {
        // One day, 86'400 s, after the date of the test above. The menu must then have no picture
        // at all, rather than a hidden one.
        clock = platform::ManualClock{1'762'171'200};  // 3 November 2025, noon UTC
        MenuTest::SetUp();
    }
};

TEST_F(AfterPromotionMenuTest, NoPicture) { EXPECT_EQ(makeMenu().promotion(), nullptr); }

}  // namespace
}  // namespace wz::app::testing
