#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace wz::engine::testing {
namespace {

class TouchTest : public EngineTest {
protected:
    void touch(TouchPhase p, double x, double y) {
        engine->push_touch(p, x, y);
        engine->run_frame();
    }
    void tap(double x, double y) {
        touch(TouchPhase::began, x, y);
        touch(TouchPhase::ended, x, y);
    }
    // A listener that logs "<name> <phase>" and consumes when asked to.
    void listen(Node& n, std::vector<std::string>& log, bool consume = true) {
        n.on_touch([&log, &n, consume](TouchEvent& e) {
            log.push_back(n.name() + " " + std::string(phase_name(e.phase)));
            return consume;
        });
    }
};

TEST_F(TouchTest, HitsFollowTranslationScaleAndRotationOfTheGroup) {
    // A 40 x 20 box, centred on the group's origin; the group sits at (100, 100),
    // twice the size, turned 90 degrees: on screen it covers x 80..120, y 60..140.
    auto& g = engine->stage().add<Group>();
    g.set_position(100, 100).set_scale(2).set_rotation(90);
    auto& box = g.add<Rect>(40, 20);
    box.set_name("box");
    int taps = 0;
    box.on_tap([&](TapEvent&) { ++taps; return true; });

    struct Row {
        const char* name;
        double x, y;
        bool hit;
    };
    const Row rows[] = {
        {"centre", 100, 100, true},         {"near the top end", 100, 62, true},
        {"near the right edge", 118, 100, true},
        {"beyond the turned short side", 125, 100, false},  // inside the unturned box
        {"beyond the turned long side", 100, 145, false},
    };
    for (const Row& r : rows) {
        int before = taps;
        tap(r.x, r.y);
        EXPECT_EQ(taps - before, r.hit ? 1 : 0) << r.name;
        EXPECT_EQ(box.contains({r.x, r.y}), r.hit) << r.name;
        EXPECT_EQ(g.contains({r.x, r.y}), r.hit) << r.name;
        Bounds b = box.world_bounds();
        EXPECT_NEAR(b.x, 80, 1e-6);
        EXPECT_NEAR(b.h, 80, 1e-6);
    }
}

TEST_F(TouchTest, TopmostListenerFirstThenItsAncestorsUntilOneConsumes) {
    std::vector<std::string> log;
    auto& parent = engine->stage().add<Group>();
    parent.set_name("parent");
    auto& below = parent.add<Rect>(100, 100);
    below.set_name("below").set_position(50, 50);
    auto& above = parent.add<Rect>(100, 100);
    above.set_name("above").set_position(50, 50);
    listen(parent, log, true);
    listen(below, log, true);
    listen(above, log, false);  // passes the touch on
    tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "parent began", "above ended", "parent ended"}));

    // Hidden and fully transparent nodes take no touches, unless asked to.
    log.clear();
    above.set_visible(false);
    below.set_alpha(0);
    tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{})) << "a group is hit only through its children";
    below.set_hit_test_invisible(true);
    log.clear();
    tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(TouchTest, FocusKeepsTheRestOfTheTouchAndEndsWithIt) {
    std::vector<std::string> log;
    auto& a = engine->stage().add<Rect>(50, 50);
    a.set_name("a").set_position(50, 50);
    auto& b = engine->stage().add<Rect>(50, 50);
    b.set_name("b").set_position(200, 50);
    listen(b, log);
    a.on_touch([&](TouchEvent& e) {
        log.push_back("a " + std::string(phase_name(e.phase)));
        if (e.phase == TouchPhase::began) engine->touches().set_focus(&a);
        return true;
    });
    touch(TouchPhase::began, 50, 50);
    touch(TouchPhase::moved, 200, 50);  // over b, but a holds the focus
    touch(TouchPhase::ended, 200, 50);
    touch(TouchPhase::began, 200, 50);  // the next touch is hit-tested again
    EXPECT_EQ(log, (std::vector<std::string>{"a began", "a moved", "a ended", "b began"}));
    EXPECT_EQ(engine->touches().focus(), nullptr);
}

TEST_F(TouchTest, TapNeedsDownAndUpOnTheSameNodeWithoutALargeMove) {
    auto& a = engine->stage().add<Rect>(60, 60);
    a.set_position(60, 60);
    auto& b = engine->stage().add<Rect>(60, 60);
    b.set_position(200, 60);
    int taps_a = 0, taps_b = 0;
    a.on_tap([&](TapEvent&) { ++taps_a; return true; });
    b.on_tap([&](TapEvent&) { ++taps_b; return true; });

    tap(60, 60);
    EXPECT_EQ(taps_a, 1);
    touch(TouchPhase::began, 60, 60);  // a small wobble is still a tap
    touch(TouchPhase::moved, 66, 64);
    touch(TouchPhase::ended, 66, 64);
    EXPECT_EQ(taps_a, 2);
    touch(TouchPhase::began, 50, 60);  // slides 20 points within the node: a drag
    touch(TouchPhase::ended, 70, 60);
    EXPECT_EQ(taps_a, 2);
    touch(TouchPhase::began, 60, 60);  // lifts over another node
    touch(TouchPhase::ended, 200, 60);
    EXPECT_EQ(taps_a, 2);
    EXPECT_EQ(taps_b, 0);
}

TEST_F(TouchTest, ListenerMayRemoveItsOwnNodeAndThoseBelowIt) {
    auto& g = engine->stage().add<Group>();
    auto& below = g.add<Rect>(50, 50);
    auto& above = g.add<Rect>(50, 50);
    int below_calls = 0;
    below.on_touch([&](TouchEvent&) { ++below_calls; return true; });
    above.on_touch([&](TouchEvent&) {
        below.remove();
        above.remove();
        return false;  // the chain goes on, but below is gone
    });
    touch(TouchPhase::began, 0, 0);
    EXPECT_EQ(below_calls, 0);
    EXPECT_EQ(g.size(), 0u);
}

TEST_F(TouchTest, ChangingAChildListWhileItIsWalkedIsRefusedWithTheFix) {
    // A node that adds a sibling from its hit test, in the middle of the walk.
    struct Meddler : Rect {
        Meddler() : Rect(50, 50) {}
        bool hit_local(Point) const override {
            parent()->add<Rect>(1, 1);
            return true;
        }
    };
    auto& g = engine->stage().add<Group>();
    g.add<Meddler>();
    touch(TouchPhase::began, 0, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("0 ms timer"), std::string::npos) << errors[0];
    EXPECT_EQ(g.size(), 1u);
}

TEST_F(TouchTest, MaskedImageTakesTouchesOnlyWhereTheMaskShows) {
    // Mask: left half white, right half black.
    const wz::test::TempDir dir("wz-engine-mask");
    std::string mask = (dir / "mask.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    SDL_Rect left{0, 0, 4, 8};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, mask.c_str()), 0);
    SDL_FreeSurface(s);

    auto& img = engine->stage().add<Image>(mask, 80, 80);  // the picture itself does not matter here
    img.set_mask(mask).set_position(100, 100);
    int taps = 0;
    img.on_tap([&](TapEvent&) { ++taps; return true; });
    tap(80, 100);   // left half
    tap(120, 100);  // right half: masked out
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace wz::engine::testing
