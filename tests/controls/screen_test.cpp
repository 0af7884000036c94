// Layout limits on the three device profiles, the Android bottom correction
// and the thresholds of the tall layout and the top bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/app/controls/topBar.h"
#include "client/app/helpers/android.h"
#include "client/app/helpers/screen.h"
#include "client/engine/shapes.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

using AppEngine = testing::AppHarness;
using testing::plain_phone;
using testing::profile;

engine::ScreenLayout bare_screen(double bottom_inset) {
    engine::ScreenLayout s;
    s.insets.bottom = bottom_inset;
    return s;
}

// The padding is what the inset leaves of a margin of 12, and never negative: an inset of 5 leaves
// 7, one of 34 leaves 0.
TEST(ScreenLimits, BottomPaddingGivesWayToTheInset) {
    struct Row {
        double inset, padding;
    } rows[] = {{0, 12}, {5, 7}, {12, 0}, {34, 0}};
    for (const auto& r : rows) {
        const auto s = ScreenLimits::from(bare_screen(r.inset));
        EXPECT_DOUBLE_EQ(s.bottom_padding, r.padding) << "inset " << r.inset;
        // Whatever the inset, the bottom margin counts from the screen's edge.
        EXPECT_DOUBLE_EQ(568 - s.maxY, std::max(12.0, r.inset)) << "inset " << r.inset;
    }
}

TEST(ScreenLimits, PlainScreen) {
    const auto s = ScreenLimits::from(engine::ScreenLayout{});
    EXPECT_DOUBLE_EQ(s.minX, 12);
    EXPECT_DOUBLE_EQ(s.maxX, 308);
    // A margin of 12 on both sides: 320 - 24 = 296 across and, below, 568 - 24 = 544 down. maxY is
    // then 12 + 544 = 556.
    EXPECT_DOUBLE_EQ(s.width, 296);
    EXPECT_DOUBLE_EQ(s.minY, 12);
    EXPECT_DOUBLE_EQ(s.height, 544);
    EXPECT_DOUBLE_EQ(s.maxY, 556);
}

TEST_F(AppEngine, LimitsOnEachDeviceProfile) {
    for (const char* name : {"phone-small", "phone-notch", "android-tall"}) {
        // Each start replaces the engine and resets the limits, so the layout and the limits are
        // fetched again after it.
        start(profile(name));
        const auto& layout = engine->screen();
        const auto& s = screen();
        EXPECT_DOUBLE_EQ(s.minY, layout.safe_top() + 12) << name;
        EXPECT_NEAR(s.maxY, layout.bottom() - std::max(12.0, layout.insets.bottom), 1e-9) << name;
        EXPECT_DOUBLE_EQ(s.minX, 12) << name;
        EXPECT_DOUBLE_EQ(s.maxX, 308) << name;
    }
    start(profile("phone-notch"));
    // Content starts at y 0 and a taller screen reaches above it into negative y, so minY can fall
    // below its plain value of 12.
    EXPECT_LT(screen().minY, 12) << "the notched phone's safe area starts above the content";
    EXPECT_TRUE(is_tall_layout());
    start(profile("phone-small"));
    EXPECT_FALSE(is_tall_layout());
}

TEST_F(AppEngine, LimitsAreComputedOnce) {
    // Kept as a number and not as a reference, because the restart below resets the limits.
    const double first = screen().maxY;
    start(profile("phone-notch"));  // resets them, as a new run would
    const double notch = screen().maxY;
    EXPECT_NE(first, notch);
    EXPECT_EQ(&screen(), &screen());
}

TEST_F(AppEngine, SetMaxHeightReachesMaxY) {
    start(profile("phone-notch"));
    auto& parent = root().add<engine::Group>();
    // The parent is moved so that local and world coordinates differ. The box starts at world y
    // 140, so its height has to become maxY - 140; taking maxY itself would overshoot by 140.
    parent.set_position(0, 140);
    auto& box = parent.add<engine::Rect>(100, 10);
    // With the anchor at the top left the box grows downwards only, and its top stays at 140.
    box.set_anchor(0, 0);
    setMaxHeight(box);
    EXPECT_NEAR(box.world_bounds().bottom(), screen().maxY, 1e-9);
}

// The delta is 30 only if four things hold together: the platform is android, the API level is at
// least 35, the bottom inset is zero and the device is no simulator. The rows expecting 0 each
// break at least one of them. An unreported level is 0 and so counts as too low.
TEST(AndroidBottomDelta, OnlyRealAndroid35WithoutBottomInset) {
    struct Row {
        const char* name;
        const char* platform;
        int api;
        double inset;
        bool simulator;
        double delta;
    } rows[] = {
        {"android 35, no inset", "android", 35, 0, false, 30},
        {"android 36, no inset", "android", 36, 0, false, 30},
        {"android 34", "android", 34, 0, false, 0},
        {"no api level reported", "android", 0, 0, false, 0},
        {"android 35 in a simulator", "android", 35, 0, true, 0},
        {"android 35 with a bottom inset", "android", 35, 24, false, 0},
        {"ios", "ios", 0, 0, false, 0},
        {"ios reporting an api level", "ios", 35, 0, false, 0},
    };
    for (const auto& r : rows) {
        platform::DeviceInfo d;
        d.platform = r.platform;
        d.android_api_level = r.api;
        d.insets.bottom = r.inset;
        d.simulator = r.simulator;
        EXPECT_EQ(bottom_safe_delta(d), r.delta) << r.name;
    }
}

TEST_F(AppEngine, AndroidTallProfileWithAndWithoutSimulator) {
    start(profile("android-tall"));
    EXPECT_EQ(getBottomSafeDelta(*engine), 30);
    // Only the simulator flag differs from the run above, so the drop from 30 to 0 can come from
    // nothing else.
    auto simulated = profile("android-tall");
    simulated.simulator = true;
    start(simulated);
    EXPECT_EQ(getBottomSafeDelta(*engine), 0);
    start(profile("phone-notch"));
    EXPECT_EQ(getBottomSafeDelta(*engine), 0);
}

// The two thresholds differ: the layout is tall from 618, but the bar needs 620. At 618 and 619 a
// screen is tall and still has no bar.
TEST_F(AppEngine, TallLayoutAndTopBarThresholds) {
    struct Row {
        int safe_height;
        bool tall, bar;
    } rows[] = {{617, false, false}, {618, true, false}, {619, true, false}, {620, true, true}, {700, true, true}};
    for (const auto& r : rows) {
        start(plain_phone(r.safe_height));
        // Makes sure the made-up phone really has the height of the row; otherwise the thresholds
        // would be tested at the wrong place.
        ASSERT_DOUBLE_EQ(screen().safeHeight, r.safe_height);
        EXPECT_EQ(is_tall_layout(), r.tall) << r.safe_height;
        auto& bar = TopBar::create(root(), [] {});
        EXPECT_EQ(bar.shown(), r.bar) << r.safe_height;
        EXPECT_EQ(bar.visible(), r.bar) << r.safe_height;
        // A shown bar pushes the content down by 64; a hidden one takes no room, and the content
        // starts at minY.
        EXPECT_DOUBLE_EQ(bar.content_y(), screen().minY + (r.bar ? 52 + 12 : 0)) << r.safe_height;
    }
}

TEST_F(AppEngine, TallLayoutHeaderBand) {
    start(profile("phone-notch"));
    auto& logo = add_header_logo(root());
    auto& close = add_close_button(root(), [] {});
    // The logo and the close button share one centre line, 32 below the safe top.
    const double line = engine->screen().safe_top() + 32;
    // Half the logo's width of 142 is 71, so a centre at 83 puts its left edge at the margin of
    // 12. Likewise the close button, 40 wide and centred at 288, ends at maxX 308.
    EXPECT_NEAR(logo.world_bounds().centre().x, 83, 1e-9);
    EXPECT_NEAR(logo.world_bounds().centre().y, line, 1e-9);
    EXPECT_DOUBLE_EQ(logo.world_bounds().w, 142);
    EXPECT_NEAR(close.world_bounds().centre().x, 288, 1e-9);
    EXPECT_NEAR(close.world_bounds().centre().y, line, 1e-9);
    EXPECT_DOUBLE_EQ(close.world_bounds().w, 40);
}

TEST_F(AppEngine, HiddenTopBarPutsCloseInTheCorner) {
    int closes = 0;
    auto& bar = TopBar::create(root(), [&] { ++closes; });
    // Relies on the harness's default device being too low for the bar.
    ASSERT_FALSE(bar.shown());
    EXPECT_EQ(bar.size(), 0u) << "a hidden bar stays empty";
    engine::Node* close = bar.close_button();
    ASSERT_NE(close, nullptr);
    // The button hangs on the bar's parent, since as a child of an invisible bar it would be
    // invisible too.
    EXPECT_EQ(close->parent(), &root());
    auto b = close->world_bounds();
    EXPECT_DOUBLE_EQ(b.right(), screen().maxX);
    EXPECT_DOUBLE_EQ(b.y, screen().minY);

    bar.setCloseY(100);
    b = close->world_bounds();
    // setCloseY places the centre of the button, not its top.
    EXPECT_DOUBLE_EQ(b.y + b.h / 2, 100);

    // Taps at the new place, so the area that takes touches must have moved along with the
    // picture.
    tap(b.x + 20, b.y + 20);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(plays("button"), 1);
}

TEST_F(AppEngine, ShownTopBarIgnoresSetCloseYAndCloseWithoutCallbackIsSilent) {
    start(profile("phone-notch"));
    auto& bar = TopBar::create(root(), {});
    ASSERT_TRUE(bar.shown());
    engine::Node* close = bar.close_button();
    const auto before = close->world_bounds();
    EXPECT_NEAR(before.right(), screen().maxX, 1e-9);
    // In a shown bar the button keeps its place, so the call must change nothing.
    bar.setCloseY(300);
    EXPECT_DOUBLE_EQ(close->world_bounds().y, before.y);

    bool below = false;
    auto& under = root().add<engine::Rect>(320, 568);
    under.set_anchor(0, 0);
    // Sent behind everything else, so it gets the tap only if the close button lets it through.
    root().to_back(under);
    under.on_tap([&](engine::TapEvent&) { return below = true; });
    tap(before.x + 20, before.y + 20);
    EXPECT_EQ(plays("button"), 0);
    EXPECT_FALSE(below) << "the close button takes the tap even without a callback";
}

}  // namespace
}  // namespace wz::app
