// The royale round's own widgets: live banner, word meaning, board vote and
// personal-best badge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/controls/royale/boardRate.h"
#include "client/app/controls/royale/hiscore.h"
#include "client/app/controls/royale/liveInfo.h"
#include "client/app/controls/royale/wordDef.h"
#include "client/app/helpers/settings.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "tests/support/app_harness.h"

namespace wz::app::royale {
namespace {

using RoyaleWidgets = testing::AppHarness;

// Checks the royale widgets by calling show(), hide() or update() and sampling position, scale and
// alpha at chosen moments of their animations. The sample times are part of what is tested: they
// fall before, during and after each transition, so a changed duration or delay can fail a test
// whose end state is still right. Taps go through the harness at world coordinates, and votes come
// back through the callback given to BoardRate.
TEST_F(RoyaleWidgets, LiveBannerIgnoresMessagesWhileVisible) {
    constexpr double kBoardTop = 300;
    auto& banner = LiveInfo::create(*engine, root(), kBoardTop);
    EXPECT_FALSE(banner.visible());

    banner.show("Brawo! Jesteś 3.");
    EXPECT_TRUE(banner.visible());
    // No frame has run yet, so this is the starting scale set by show() itself; the growth to 1 is
    // done within the next 300 ms.
    EXPECT_DOUBLE_EQ(banner.scale_x(), 0.1);
    frames(300);
    EXPECT_DOUBLE_EQ(banner.scale_x(), 1);
    const auto box = banner.box().world_bounds();
    // The box is fitted to its label with 10 points of padding at the left and right and 5 above
    // and below.
    EXPECT_NEAR(box.w, banner.label().width() + 20, 1e-9);
    EXPECT_NEAR(box.h, banner.label().height() + 10, 1e-9);
    EXPECT_NEAR(box.centre().x, 160, 1e-9);
    EXPECT_NEAR(box.bottom(), kBoardTop - 6, 1e-9);

    banner.show("Inny");
    EXPECT_EQ(*banner.label().text(), "Brawo! Jesteś 3.") << "a banner on screen is not replaced";
    // With the 300 ms above, this is 1300 ms after show() and the banner has not moved. The next
    // 500 ms cover the slide out and the hiding.
    frames(1000);
    EXPECT_DOUBLE_EQ(banner.x(), 160) << "it stays a second";
    frames(500);
    EXPECT_FALSE(banner.visible());
    // x is the banner's centre, so half a box width left of the screen edge puts it just out of
    // sight. The width was taken at full scale.
    EXPECT_NEAR(banner.x(), engine->screen().left - box.w / 2, 1e-9) << "its right end at the screen's edge";

    banner.show("Nowy");
    EXPECT_TRUE(banner.visible());
    EXPECT_EQ(*banner.label().text(), "Nowy");
    EXPECT_DOUBLE_EQ(banner.x(), 160) << "back at the centre";
}

TEST_F(RoyaleWidgets, WordMeaningHideWinsOverARunningShow) {
    auto& def = WordDef::create(*engine, root());
    EXPECT_DOUBLE_EQ(def.alpha(), 0);
    def.show("KOT", "zwierzę domowe z rodziny kotowatych, łowiące myszy i mruczące na kolanach");
    EXPECT_EQ(*def.word_text().text(), "KOT");
    // More than one line height means at least two lines, so the width limit below is really
    // exercised.
    EXPECT_GT(def.meaning_text().height(), def.meaning_text().layout().line_height) << "wrapped";
    EXPECT_LE(def.meaning_text().width(), WordDef::kWrap);
    EXPECT_GE(def.meaning_text().world_bounds().y, def.word_text().world_bounds().bottom() + 5 - 1e-9);
    frames(50);
    def.hide();  // the 100 ms fade-out ends before the 200 ms fade-in would have
    // This is 350 ms after show(). A fade-in that was still running would have finished at 200 ms
    // and left alpha at 1.
    frames(300);
    EXPECT_DOUBLE_EQ(def.alpha(), 0);
    // An empty meaning still brings the panel up, and the earlier hide() does not hold it back.
    def.show("LAS", "");
    frames(200);
    EXPECT_DOUBLE_EQ(def.alpha(), 1);
}

TEST_F(RoyaleWidgets, BoardVoteCountsTheFirstTapAfterShowOnly) {
    std::vector<int> votes;
    auto& rate = BoardRate::create(*engine, root(), [&](int v) { votes.push_back(v); });
    rate.set_position(100, 200);
    // The bounds are read at the moment of the tap, so the helper follows the thumbs wherever
    // show() has put them.
    auto tapOn = [&](const engine::Image& thumb) {
        const auto c = thumb.world_bounds().centre();
        tap(c.x, c.y);
    };
    // The filled state is visible through the picture's file name alone, so renaming the image
    // files affects this check.
    auto filled = [](const engine::Image& thumb) { return thumb.file().find("FILL1") != std::string::npos; };

    rate.show();
    frames(200);
    EXPECT_GT(rate.thumb_down().world_bounds().y, rate.thumb_up().world_bounds().y) << "thumbs down sits lower";
    EXPECT_LT(rate.thumb_down().world_bounds().x, rate.thumb_up().world_bounds().x);
    tapOn(rate.thumb_down());
    tapOn(rate.thumb_up());
    // The second tap is dropped whole: no vote, no filled thumb and, as the play count below
    // shows, no sound.
    EXPECT_EQ(votes, std::vector<int>{-1});
    EXPECT_TRUE(filled(rate.thumb_down()));
    EXPECT_FALSE(filled(rate.thumb_up()));
    EXPECT_EQ(plays("button"), 1);

    rate.hide();
    frames(100);
    rate.show();
    frames(200);
    EXPECT_FALSE(filled(rate.thumb_down())) << "the next round's vote is fresh";
    tapOn(rate.thumb_up());
    EXPECT_EQ(votes, (std::vector<int>{-1, 1}));
    EXPECT_TRUE(filled(rate.thumb_up()));
}

TEST_F(RoyaleWidgets, BoardVoteBeforeTheFirstShowDoesNothing) {
    std::vector<int> votes;
    auto& rate = BoardRate::create(*engine, root(), [&](int v) { votes.push_back(v); });
    rate.set_position(100, 200);
    // Fully transparent nodes take no touches, so at alpha 0 the tap could miss for that reason
    // and the test would prove nothing about the vote itself.
    rate.set_alpha(1);  // even if an owner shows it by hand
    const auto c = rate.thumb_up().world_bounds().centre();
    tap(c.x, c.y);
    EXPECT_TRUE(votes.empty());
}

class HiscoreTest : public testing::AppHarness {
protected:
    // Valid once a test has created the badge; the pointer is null until then.
    std::string number() const { return *badge->number().text(); }

    static constexpr double kRestX = 150, kBottom = 40;
    Hiscore* badge = nullptr;
};

TEST_F(HiscoreTest, ShowSlidesInOnce) {
    badge = &Hiscore::create(*engine, root(), kRestX, kBottom);
    EXPECT_EQ(number(), "0");
    EXPECT_DOUBLE_EQ(badge->x(), engine->screen().right() + 20);
    EXPECT_NEAR(badge->world_bounds().bottom(), kBottom, 1e-9);

    badge->show(120);
    EXPECT_EQ(number(), "120");
    frames(500);
    EXPECT_DOUBLE_EQ(badge->x(), badge->off_screen_x()) << "waits 500 ms";
    // 500 ms of waiting and 500 ms of sliding bring the badge to rest 1000 ms after show().
    frames(500);
    EXPECT_DOUBLE_EQ(badge->x(), kRestX);

    badge->show(130);
    EXPECT_EQ(number(), "120") << "later shows change nothing on screen";
    frames(1000);
    EXPECT_DOUBLE_EQ(badge->x(), kRestX);
}

TEST_F(HiscoreTest, UpdateMovesTheBadgeOnlyForAHigherValue) {
    badge = &Hiscore::create(*engine, root(), kRestX, kBottom);
    badge->show(120);
    frames(1000);

    // One value below the shown 120 and one equal to it: the comparison is strict, so neither
    // starts a slide.
    badge->update(0);
    badge->update(120);
    frames(100);
    EXPECT_DOUBLE_EQ(badge->x(), kRestX) << "not above the shown value";

    badge->update(150);
    frames(250);
    EXPECT_GT(badge->x(), kRestX) << "sliding out";
    EXPECT_EQ(number(), "120") << "the number changes out of sight";
    // 510 ms after update(), just past the end of the slide out. The new number is in place by the
    // time the badge is off screen, before it returns.
    frames(260);
    EXPECT_DOUBLE_EQ(badge->x(), badge->off_screen_x()) << "out, and waiting to come back";
    EXPECT_EQ(number(), "150");
    frames(1000);
    EXPECT_DOUBLE_EQ(badge->x(), kRestX);
}

}  // namespace
}  // namespace wz::app::royale
