#include "client/engine/widgets/scroll_view.h"

#include <utility>
#include <vector>

#include "tests/support/headless_engine.h"

namespace wz::engine {
namespace {

// A 300-point-high view at (10, 100) over a list 1000 points long.
struct ScrollViewTest : wz::testing::HeadlessEngineTest {
    ScrollView* view = nullptr;
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        view = &stage().add<ScrollView>(*engine, 300, 300);
        view->set_position(10, 100);
        auto& list = view->content().add<Rect>(300, 1000);
        list.set_anchor(0, 0);
    }
    void release(double x, double y) { touch(TouchPhase::ended, x, y); }
};

TEST_F(ScrollViewTest, DragFollowsTheFingerAndRestingStopsIt) {
    EXPECT_EQ(view->max_scroll_y(), 700);
    drag(150, 350, 150, 150, 10);
    EXPECT_DOUBLE_EQ(view->scroll_y(), 200);
    EXPECT_DOUBLE_EQ(view->content().world_bounds().y, 100 - 200);
    frames(200);  // the finger rests before it lifts: no flick
    release(150, 150);
    frames(1000);
    EXPECT_DOUBLE_EQ(view->scroll_y(), 200);
    EXPECT_FALSE(view->moving());
    EXPECT_EQ(view->scroll_x(), 0);  // vertical only
}

TEST_F(ScrollViewTest, HorizontalViewMovesOnlySideways) {
    auto& strip = stage().add<ScrollView>(*engine, 200, 80, ScrollOptions{.vertical = false, .horizontal = true});
    strip.set_position(0, 450);
    strip.set_content_size(500, 80);
    drag(150, 490, 50, 470, 10);
    EXPECT_DOUBLE_EQ(strip.scroll_x(), 100);
    EXPECT_EQ(strip.scroll_y(), 0);
    EXPECT_EQ(strip.max_scroll_x(), 300);
    frames(200);
    release(50, 470);
}

// Pages that turn sideways behind a list that scrolls up and down.
TEST_F(ScrollViewTest, ADragAcrossGoesToTheCrossListenerFromItsFirstTouch) {
    std::vector<std::pair<TouchPhase, double>> got;
    view->pass_cross_drags_to([&](TouchEvent& e) {
        got.emplace_back(e.phase, e.x);
        return true;
    });
    struct Row {
        const char* name;
        double x1, y1;
        bool across;
    };
    const Row rows[] = {
        {"sideways", 50, 160, true},
        {"mostly down", 140, 60, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        got.clear();
        view->scroll_to(0, 0);
        drag(150, 200, row.x1, row.y1, 5);
        release(row.x1, row.y1);
        if (row.across) {
            ASSERT_EQ(got.size(), 7u) << "began, five moves, ended";
            EXPECT_EQ(got.front(), std::make_pair(TouchPhase::began, 150.0));
            EXPECT_EQ(got.back(), std::make_pair(TouchPhase::ended, row.x1));
            EXPECT_EQ(view->scroll_y(), 0) << "the list stays put";
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_GT(view->scroll_y(), 100);
        }
        frames(1000);
    }
}

TEST_F(ScrollViewTest, ScaledViewScrollsInItsOwnPoints) {
    auto& popup = stage().add<Group>();
    popup.set_position(0, 0);
    popup.set_scale(0.5);
    auto& list = popup.add<ScrollView>(*engine, 200, 200);
    list.content().add<Rect>(200, 600).set_anchor(0, 0);
    EXPECT_DOUBLE_EQ(list.max_scroll_y(), 400);
    drag(50, 90, 50, 40, 5);  // 50 screen points = 100 of the view's
    EXPECT_DOUBLE_EQ(list.scroll_y(), 100);
    frames(200);
    release(50, 40);
}

TEST_F(ScrollViewTest, FlickCoastsSlowsAndStaysInBounds) {
    drag(150, 350, 150, 290, 6);  // 60 points in 100 ms
    const double at_release = view->scroll_y();
    EXPECT_DOUBLE_EQ(at_release, 60);
    release(150, 250);
    frames(100);
    const double early = view->scroll_y();
    EXPECT_GT(early, at_release);
    frames(100);
    const double step1 = view->scroll_y() - early;
    frames(100);
    const double step2 = view->scroll_y() - early - step1;
    EXPECT_GT(step1, step2);  // slowing down
    frames(3000);
    EXPECT_FALSE(view->moving());
    // 0.6 points/ms dying out over 325 ms carries it about 195 points.
    EXPECT_NEAR(view->scroll_y(), 60 + 195, 5);

    // A hard flick toward the end stops exactly there.
    drag(150, 380, 150, 120, 2);
    release(150, 120);
    frames(3000);
    EXPECT_DOUBLE_EQ(view->scroll_y(), 700);
    EXPECT_FALSE(view->moving());
}

TEST_F(ScrollViewTest, PastTheEndsHalfSpeedThenSpringBack) {
    drag(150, 120, 150, 220, 10);  // pull down at the top
    EXPECT_DOUBLE_EQ(view->scroll_y(), -50);
    frames(200);
    release(150, 220);
    frames(50);
    EXPECT_LT(view->scroll_y(), 0);
    EXPECT_GT(view->scroll_y(), -50);
    frames(1000);
    EXPECT_DOUBLE_EQ(view->scroll_y(), 0);

    // Content shorter than the view cannot scroll at all.
    auto& small = stage().add<ScrollView>(*engine, 100, 100, ScrollOptions{.vertical = true, .bounce = false});
    small.set_position(0, 450);
    small.content().add<Rect>(100, 40).set_anchor(0, 0);
    drag(50, 500, 50, 460, 4);
    EXPECT_EQ(small.scroll_y(), 0);
    release(50, 460);
}

TEST_F(ScrollViewTest, KeepsTheTouchOutsideAndClipsItsContent) {
    // The finger leaves the view (y 100..400) and the view still follows.
    touch(TouchPhase::began, 150, 380);
    touch(TouchPhase::moved, 150, 500);
    touch(TouchPhase::moved, 150, 200);
    touch(TouchPhase::moved, 150, 20);
    EXPECT_DOUBLE_EQ(view->scroll_y(), 360);
    frames(200);
    release(150, 20);

    // A row scrolled out of the view does not take taps meant for what is
    // drawn there instead.
    view->scroll_to(0, 0);
    int row_taps = 0, below_taps = 0;
    auto& row = view->content().add<Rect>(300, 40);
    row.set_anchor(0, 0).set_position(0, 400);  // below the view's bottom edge
    row.on_tap([&](TapEvent&) { return ++row_taps, true; });
    auto& below = stage().add<Rect>(320, 60);
    below.set_anchor(0, 0).set_position(0, 500);
    stage().to_back(below);
    below.on_tap([&](TapEvent&) { return ++below_taps, true; });
    tap(150, 520);
    EXPECT_EQ(row_taps, 0);
    EXPECT_EQ(below_taps, 1);

    view->scroll_to(0, 350);  // now the row is at 100 + 400 - 350 = 150
    tap(150, 170);
    EXPECT_EQ(row_taps, 1);
}

}  // namespace
}  // namespace wz::engine
