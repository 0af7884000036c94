// Tab bars (touches, swipes, slide times), the switch, the progress bar, the
// key/value row and the loader.
#include <gtest/gtest.h>

#include <cmath>

#include "client/app/controls/background.h"
#include "client/app/controls/keyValueLabel.h"
#include "client/app/controls/loader.h"
#include "client/app/controls/progress.h"
#include "client/app/controls/switch.h"
#include "client/app/controls/tabs.h"
#include "client/app/controls/tabs1.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

using engine::TouchPhase;

// A bar of three tabs at (12, 12), a group it slides as the pages, and a background that passes
// its touches to the bar.
class TabsTest : public testing::AppHarness {
protected:
    void SetUp() override {
        // Runs first, since the tree below is built with the root and the engine of the harness.
        AppHarness::SetUp();
        background = &root().add<Background>();
        pages = &root().add<engine::Group>();
        bar = &root().add<Tabs>(*engine, *pages,
                                std::vector<TabItem>{{"a", "Pierwsza"}, {"b", "Druga"}, {"c", "Trzecia"}});
        bar->set_position(12, 12);
        // This lets a swipe far below the bar turn the pages: the drags in these tests run at y =
        // 300, while the bar ends at y = 62.
        background->set_touch_listener(*bar);
    }
    double underline_x() const { return bar->underline().x(); }

    Background* background = nullptr;
    engine::Group* pages = nullptr;
    Tabs* bar = nullptr;
};

TEST_F(TabsTest, Layout) {
    // (295 - 40) / 3 gives 85 points for each tab. The first tab starts at 20, so label 1 is
    // centred at 62.5 and label 2 at 147.5.
    const double w = (295 - 40) / 3.0;
    EXPECT_DOUBLE_EQ(bar->tab_width(), w);
    EXPECT_DOUBLE_EQ(bar->label_centre(2), 20 + w + w / 2);
    EXPECT_DOUBLE_EQ(bar->underline().width(), w);
    EXPECT_DOUBLE_EQ(underline_x(), bar->label_centre(1));
    // The bar is 50 high and starts at y = 12, so the underline's centre lies at 60, 2 points
    // above the lower edge.
    EXPECT_DOUBLE_EQ(bar->underline().world_bounds().centre().y, 12 + 50 - 2);
    EXPECT_EQ(bar->getCurrentId(), "a");
}

TEST_F(TabsTest, LongLabelsStayInsideTheirTabs) {
    auto& long_bar = root().add<Tabs>(*engine, *pages,
                                      std::vector<TabItem>{{"profile", "PROFIL"}, {"stats", "STATYSTYKI"},
                                                           {"badges", "ODZNAKI"}});
    const auto* first = testing::find_named<engine::Text>(long_bar, "tab:profile");
    ASSERT_NE(first, nullptr);
    for (const char* id : {"tab:profile", "tab:stats", "tab:badges"}) {
        const auto* label = testing::find_named<engine::Text>(long_bar, id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_LT(label->world_bounds().w, long_bar.tab_width()) << id;
        EXPECT_EQ(label->size(), first->size()) << id << ": one size for every label";
    }
}

TEST_F(TabsTest, TouchingALabelSlidesByDistance) {
    // Halfway through a quintic ease-out the pages are 31/32 of the way.
    bar->touch_label(3);
    EXPECT_EQ(bar->getCurrentId(), "c");
    EXPECT_EQ(plays("button"), 1);
    frames(500);
    // A page is 320 wide, so tab 3 lies at -640 and the halfway value is -620. The tolerance of 2
    // leaves room for the time being cut into frames.
    EXPECT_NEAR(pages->x(), -640 * 31.0 / 32, 2) << "1000 ms for two tabs";
    frames(500);
    EXPECT_DOUBLE_EQ(pages->x(), -640);
    EXPECT_DOUBLE_EQ(underline_x(), bar->label_centre(3));

    bar->touch_label(2);
    frames(250);
    // The slide starts from the current place: 31/32 of 320 is 310, so the pages stand near -330
    // after half of the time.
    EXPECT_NEAR(pages->x(), -640 + 320 * 31.0 / 32, 2) << "500 ms for one tab";
    frames(250);
    EXPECT_DOUBLE_EQ(pages->x(), -320);

    // Forgets the earlier sounds, so the count below covers only the touch on the label that is
    // already selected. That touch still clicks.
    audio->clear_calls();
    bar->touch_label(2);
    EXPECT_DOUBLE_EQ(pages->x(), -320) << "the selected label moves nothing";
    EXPECT_EQ(plays("button"), 1);
}

TEST_F(TabsTest, TouchDownOnALabelThroughTheTree) {
    const double x = 12 + bar->label_centre(2), y = 12 + 25;
    touch(TouchPhase::began, x, y);
    EXPECT_EQ(bar->getCurrentId(), "b") << "selection happens on touch-down";
    touch(TouchPhase::ended, x, y);
    EXPECT_EQ(plays("button"), 1);
}

TEST_F(TabsTest, SwipeFollowsTheFingerThenTurnsOrSpringsBack) {
    drag(200, 160, 300);
    EXPECT_DOUBLE_EQ(pages->x(), -40) << "pages follow the finger";
    // The underline moves against the pages and in proportion to them: 40 * 85 / 320 is 10.625,
    // rounded up to 11 points, which puts it at 73.5.
    EXPECT_DOUBLE_EQ(underline_x(), bar->label_centre(1) + std::ceil(40 * bar->tab_width() / 320));
    touch(TouchPhase::ended, 160, 300);
    frames(500);
    EXPECT_EQ(bar->getCurrentId(), "a") << "40 points spring back";
    EXPECT_DOUBLE_EQ(pages->x(), 0);

    // The limit is strict: a drag of 50 points springs back, and the 51 points of the next one
    // turn the page.
    drag(200, 150, 300);
    touch(TouchPhase::ended, 150, 300);
    frames(500);
    EXPECT_EQ(bar->getCurrentId(), "a") << "exactly 50 points do not turn";

    drag(200, 149, 300);
    touch(TouchPhase::ended, 149, 300);
    frames(500);
    EXPECT_EQ(bar->getCurrentId(), "b");
    EXPECT_DOUBLE_EQ(pages->x(), -320);

    drag(100, 200, 300);
    // The finger has moved 100 points to the right, far enough to turn back to the first tab, so a
    // cancelled touch is judged by distance just like a lifted one.
    touch(TouchPhase::cancelled, 200, 300);
    frames(500);
    EXPECT_EQ(bar->getCurrentId(), "a") << "a cancelled touch counts where it ended";
    EXPECT_EQ(plays("button"), 0) << "swipes are silent";
}

TEST_F(TabsTest, SwipePastTheEndsSpringsBackAndKeepsTheUnderlineInside) {
    bar->touch_label(3);
    frames(1000);
    // A drag of 200 points to the left on the last tab is far over the turning limit, but there is
    // no next tab, so the selection must stay.
    drag(250, 50, 300);
    EXPECT_DOUBLE_EQ(underline_x(), bar->label_centre(3)) << "held at the last label";
    touch(TouchPhase::ended, 50, 300);
    frames(500);
    EXPECT_EQ(bar->getCurrentId(), "c");
    EXPECT_DOUBLE_EQ(pages->x(), -640);

    bar->touch_label(1);
    frames(1000);
    drag(50, 250, 300);
    EXPECT_DOUBLE_EQ(underline_x(), bar->label_centre(1)) << "held at the first label";
    touch(TouchPhase::ended, 250, 300);
    frames(500);
    EXPECT_EQ(bar->getCurrentId(), "a");
    EXPECT_DOUBLE_EQ(pages->x(), 0);
}

using ControlsTest = testing::AppHarness;

TEST_F(ControlsTest, Tabs1OwnsItsPagesBelowTheBar) {
    auto& tabs = Tabs1::create(*engine, root(), {{"x", "Jeden"}, {"y", "Dwa"}});
    EXPECT_DOUBLE_EQ(tabs.x(), 12);
    EXPECT_DOUBLE_EQ(tabs.y(), 12);
    ASSERT_EQ(tabs.views().size(), 2u);
    auto& marker = tabs.view(2).add<engine::Rect>(10, 10);
    // With the anchor in the corner, the marker's bounds begin exactly at the origin of page 2, so
    // they show where the page itself lies.
    marker.set_anchor(0, 0);
    EXPECT_DOUBLE_EQ(marker.world_bounds().x, 12 + 320);
    EXPECT_DOUBLE_EQ(marker.world_bounds().y, 12 + 50 + 12) << "the gap is 12 from creation";
    tabs.setGap(30);
    // A new gap moves pages that already exist: the marker goes from y = 74 to y = 92.
    EXPECT_DOUBLE_EQ(marker.world_bounds().y, 12 + 50 + 30);

    tabs.touch_label(2);
    frames(500);
    EXPECT_EQ(tabs.getCurrentId(), "y");
    EXPECT_DOUBLE_EQ(marker.world_bounds().x, 12) << "page 2 slid into view";
}

// The width is the percentage of 272 in whole points, 33 % being 89.76 and so 90. Values outside 0
// to 100 are held at the ends, and NaN counts as 0.
TEST_F(ControlsTest, ProgressFilling) {
    struct Row {
        double percent, width;
    } rows[] = {{-5, 0}, {0, 0}, {33, 90}, {50, 136}, {100, 272}, {150, 272}, {NAN, 0}};
    for (const auto& r : rows) {
        auto& bar = root().add<Progress>(r.percent);
        EXPECT_DOUBLE_EQ(bar.fill_width(), r.width) << r.percent;
        // The fill is looked up as the second child. A bar that has none counts as width 0, so an
        // empty bar may leave the fill out.
        const auto* fill = bar.size() > 1 ? dynamic_cast<const engine::Rect*>(&bar.child(1)) : nullptr;
        EXPECT_EQ(fill ? fill->width() : 0, r.width) << r.percent;
        EXPECT_DOUBLE_EQ(bar.world_bounds().w, 272) << "the track is always whole";
    }
}

TEST_F(ControlsTest, SwitchColoursFollowTheState) {
    const auto& style = skin().default_.switch_;
    // Without this difference the colour checks below would pass in either state and prove
    // nothing.
    ASSERT_NE(style.getTextColor(), style.off.getTextColor()) << "the skin must tell the states apart";
    ASSERT_NE(style.getTextColor(), style.on.getTextColor());

    std::vector<bool> changes;
    auto& sw = root().add<Switch>(*engine, std::nullopt, [&](bool v) { changes.push_back(v); });
    EXPECT_FALSE(sw.getValue());
    EXPECT_EQ(sw.off_label().color(), style.off.getTextColor()) << "no state counts as off";
    EXPECT_EQ(sw.on_label().color(), style.getTextColor());
    EXPECT_DOUBLE_EQ(sw.knob().x(), 38);

    // Setting the value from code puts the knob and the colours in place at once and is silent:
    // neither the callback nor the button sound may follow.
    sw.setValue(true);
    EXPECT_EQ(sw.on_label().color(), style.on.getTextColor());
    EXPECT_EQ(sw.off_label().color(), style.getTextColor());
    EXPECT_DOUBLE_EQ(sw.knob().x(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(plays("button"), 0);
}

TEST_F(ControlsTest, SwitchTapCallsBackBeforeTheKnobArrives) {
    std::vector<bool> changes;
    auto& sw = root().add<Switch>(*engine, false, [&](bool v) { changes.push_back(v); });
    sw.set_position(100, 200);
    tap(100 + 80, 200 + 4);  // a corner of the area, off the track and the knob
    ASSERT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(sw.getValue());
    EXPECT_EQ(plays("button"), 1);
    // A tap changes the value and calls back straight away, while the knob still slides from 38
    // towards 0. The label colours wait for it to arrive.
    EXPECT_GT(sw.knob().x(), 0) << "still on its way";
    EXPECT_EQ(sw.on_label().color(), skin().default_.switch_.getTextColor()) << "repainted on arrival";
    frames(120);
    EXPECT_DOUBLE_EQ(sw.knob().x(), 0);
    EXPECT_EQ(sw.on_label().color(), skin().default_.switch_.on.getTextColor());

    // The opposite corner of the area. A tap toggles the state wherever it lands, so it need not
    // hit the side being switched to.
    tap(100 + 4, 200 + 44);
    frames(120);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_DOUBLE_EQ(sw.knob().x(), 38);
}

TEST_F(ControlsTest, KeyValueRowEdgesAndColours) {
    const auto& style = skin().default_.keyValue;
    ASSERT_NE(style.getTextColor2(), style.getTextColor1());
    for (bool even : {false, true}) {
        auto& row = root().add<KeyValueLabel>("Wygrane", "37", even);
        row.set_position(24, 100);
        // The row starts at x = 24 and is 272 wide with 12 points of padding on both sides, so the
        // key begins at 36 and the value ends at 284, whatever its text width.
        EXPECT_NEAR(row.key_text().world_bounds().x, 24 + 12, 1e-9);
        EXPECT_NEAR(row.value_text().world_bounds().right(), 24 + 272 - 12, 1e-9);
        EXPECT_NEAR(row.value_text().world_bounds().centre().y, 124, 1e-9);
        EXPECT_EQ(row.key_text().color(), even ? style.even.getTextColor1() : style.getTextColor1());
        EXPECT_EQ(row.value_text().color(), even ? style.even.getTextColor2() : style.getTextColor2());
        EXPECT_EQ(row.key_text().size(), 18);
        EXPECT_EQ(row.value_text().size(), 28);
    }
}

TEST_F(ControlsTest, LoaderTurnsOnlyWhileShown) {
    auto& loader = Loader::create(*engine, root(), 160, 284);
    EXPECT_FALSE(loader.visible());
    // Reads the position anew on each call, so the same lambda can be used before, during and
    // after the turning.
    const auto dot = [&](int k) { return engine::Point{loader.child(k).x(), loader.child(k).y()}; };
    EXPECT_NEAR(dot(1).x, 30 * std::cos(-M_PI / 6), 1e-9) << "dot 2 trails 30 degrees";
    EXPECT_DOUBLE_EQ(loader.child(4).alpha(), 0.6);

    loader.show();
    frames(500);
    // The angle comes from the engine's clock, at 3 radians a second, and not from the time since
    // show(). The expected place is therefore worked out from now_ms().
    const double t = engine->now_ms() / 1000.0;
    EXPECT_NEAR(dot(0).x, 30 * std::cos(3 * t), 1e-6);
    EXPECT_NEAR(dot(0).y, 30 * std::sin(3 * t), 1e-6);

    loader.hide();
    // A copy of the point, so that it keeps the old position to compare with after another 500 ms.
    const auto still = dot(0);
    frames(500);
    EXPECT_FALSE(loader.visible());
    EXPECT_DOUBLE_EQ(dot(0).x, still.x) << "no frame updates once hidden";

    // Shown again so that destroy() meets a loader that is still turning. The frames after it must
    // raise no error, and the reference must have become empty.
    loader.show();
    engine::NodeRef<Loader> ref(loader);
    loader.destroy();
    frames(50);
    EXPECT_FALSE(ref) << "destroy removes the group";
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace wz::app
