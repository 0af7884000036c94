// The windowed path on SDL's dummy video driver: SDL events from the
// window become touches, back-key phases and suspend/resume.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "client/engine/shapes.h"
#include "tests/engine/engine_fixture.h"

namespace wz::engine::testing {
namespace {

// Runs an engine with a real window and feeds it by queueing SDL events, then checks what a node
// or the logging scene received. The helpers fill one SDL_Event each and hand it to push(), but
// nothing reaches the engine until run_frame() reads the queue. A test can therefore queue a whole
// gesture and have it handled in order within one frame. Both tests start with the probe scene
// open and an empty log.
class WindowedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // a window without a display
        ::setenv("SDL_RENDER_DRIVER", "software", 1);  // and without loading GL drivers
        clock = std::make_unique<wz::platform::ManualClock>(1'700'000'000);
        EngineOptions o;
        o.device = profile("phone-small");
        o.headless = false;
        o.clock = clock.get();
        auto e = Engine::create(std::move(o));
        ASSERT_TRUE(e.ok()) << e.error().message;
        engine = std::move(e.value());
        engine->scenes().register_scene("probe", [this] { return std::make_unique<ProbeScene>(log); });
        engine->scenes().go_to("probe");
        // Drops whatever the scene logged while opening, so a test can compare the whole log.
        log.clear();
    }
    void push(SDL_Event ev) {
        // SDL_PushEvent returns 1 on success, 0 when a filter drops the event and a negative
        // number on error. A failed assertion leaves only this helper, not the test that called
        // it.
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = x, ev.motion.y = y, ev.motion.state = SDL_BUTTON_LMASK;
        } else {
            ev.button.x = x, ev.button.y = y, ev.button.button = SDL_BUTTON_LEFT;
        }
        push(ev);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = k;
        push(ev);
    }
    void window(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        push(ev);
    }

    // The engine was given a raw pointer to this clock. Members are destroyed in reverse order, so
    // declaring the clock first lets it outlive the engine.
    std::unique_ptr<wz::platform::ManualClock> clock;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> log;
};

TEST_F(WindowedTest, MouseIsOneFingerInLogicalPoints) {
    auto& box = engine->stage().add<Rect>(40, 40);
    box.set_position(160, 284);
    std::vector<std::string> phases;
    std::vector<Point> where;
    box.on_touch([&](TouchEvent& e) {
        phases.emplace_back(phase_name(e.phase));
        where.push_back({e.x, e.y});
        // The box covers x 140 to 180, and the drag goes on to 240. Without the focus the move and
        // the release would miss it.
        engine->touches().set_focus(&box);
        return true;
    });
    auto [w, h] = engine->window_size();
    ASSERT_GT(w, 0);
    mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
    mouse(SDL_MOUSEMOTION, w / 2 + w / 4, h / 2);  // a quarter of the width: 80 points
    mouse(SDL_MOUSEBUTTONUP, w / 2 + w / 4, h / 2);
    engine->run_frame();
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "ended"}));
    ASSERT_EQ(where.size(), 3u);
    // The window positions come from integer divisions, so a point may be off by a fraction; hence
    // the tolerance of 1.
    EXPECT_NEAR(where[0].x, 160, 1);
    EXPECT_NEAR(where[0].y, 284, 1);
    EXPECT_NEAR(where[1].x, 240, 1);
}

TEST_F(WindowedTest, EscapeIsTheBackKeyAndMinimisingSuspends) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    engine->run_frame();
    EXPECT_TRUE(log.empty()) << "the press does nothing";
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_AC_BACK);
    window(SDL_WINDOWEVENT_MINIMIZED);
    {
        SDL_Event ev{};
        ev.type = SDL_APP_WILLENTERBACKGROUND;  // the mobile event for the same suspension
        // Minimising has already queued a suspension, so this second one must not log another
        // "probe:suspend".
        push(ev);
    }
    window(SDL_WINDOWEVENT_RESTORED);
    engine->run_frame();
    // Two key releases give two backs, and the two suspending events give a single suspend.
    EXPECT_EQ(log, (std::vector<std::string>{"probe:back", "probe:back", "probe:suspend", "probe:resume"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    engine->run_frame();
    EXPECT_TRUE(engine->quitting());
}

}  // namespace
}  // namespace wz::engine::testing
