/*
 * Taps an alert through real touch routing to check that it reports the pressed button's index,
 * closes, and blocks what lies under it. show() puts the alert on the overlay and ties its
 * callback to the caller's vector, which the tests then compare.
 */
#include "client/engine/widgets/alert.h"

#include "tests/support/headless_engine.h"

namespace wz::engine {
namespace {

struct AlertTest : wz::testing::HeadlessEngineTest {
    // The callback keeps a reference to `pressed`, so the vector must outlive the alert's last
    // tap.
    Alert& show(std::vector<std::string> buttons, std::vector<int>& pressed) {
        return engine->overlay().add<Alert>(Bounds{0, 0, 320, 568}, "Tytuł", "Treść komunikatu", buttons,
                                            [&pressed](int i) { pressed.push_back(i); },
                                            AlertStyle{WZ_TEST_FONT, WZ_TEST_FONT});
    }
    // A missing button fails the test but still returns the origin, so the caller carries on.
    Point button_centre(Alert& a, int i) {
        for (const auto& n : a.children())
            if (n->name() == "alertButton" + std::to_string(i)) return n->world_bounds().centre();
        ADD_FAILURE() << "no button " << i;
        return {};
    }
};

TEST_F(AlertTest, EachButtonReportsItsIndexOnce) {
    for (std::size_t count = 1; count <= 3; ++count) {
        for (int target = 0; target < static_cast<int>(count); ++target) {
            SCOPED_TRACE(std::to_string(count) + " buttons, pressing " + std::to_string(target));
            std::vector<int> pressed;
            std::vector<std::string> labels(count, "B");
            Alert& a = show(labels, pressed);
            const Bounds box = a.box();
            EXPECT_NEAR(box.centre().x, 160, 0.5);
            EXPECT_NEAR(box.centre().y, 284, 0.5);
            // The point is copied out before the tap: the press takes the alert off the overlay,
            // and `a` must not be used afterwards.
            const Point p = button_centre(a, target);
            EXPECT_TRUE(box.contains(p));
            tap(p.x, p.y);
            EXPECT_EQ(pressed, std::vector<int>{target});
            tap(p.x, p.y);  // gone: a second tap reaches nothing
            EXPECT_EQ(pressed, std::vector<int>{target});
            EXPECT_EQ(engine->overlay().size(), 0u);
        }
    }
}

TEST_F(AlertTest, ModalOverWhatIsBeneath) {
    int beneath = 0;
    // This button fills the stage, so a tap at (20, 20) would reach it if the alert let touches
    // through.
    auto& button = stage().add<Rect>(320, 568);
    button.set_anchor(0, 0);
    stage().to_back(button);
    button.on_tap([&](TapEvent&) { return ++beneath, true; });
    std::vector<int> pressed;
    show({"Nie", "Tak"}, pressed);
    tap(20, 20);  // on the dimmed screen
    EXPECT_EQ(beneath, 0);
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
}  // namespace wz::engine
