/*
 * Checks when timers, tweens, frame listeners and network polls run, and when they must stop.
 * Tests install callbacks on the engine, each tied to a node's lifetime, a lifetime of their own
 * or the app's, then advance the clock with step() and compare what was recorded. Time moves in
 * frames of a sixtieth of a second, so the expected moments are frame times rather than the
 * requested delays. Plain tests of lifetime watches and easing curves need no engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "client/engine/easing.h"
#include "client/engine/shapes.h"
#include "tests/engine/engine_fixture.h"

namespace wz::engine::testing {
namespace {

using Times = std::vector<std::int64_t>;

class TimersTest : public EngineTest {};

TEST_F(TimersTest, FireOnTheManualClockAtTheFirstFrameAtOrAfterTheirMoment) {
    struct Row {
        const char* name;
        std::int64_t interval;
        int count;
        double run_ms;
        Times expected;
    };
    // Frames fall at 16.7, 33.3, 50 ms and so on, and now_ms() gives whole milliseconds. A delay
    // of 25 is not yet due at 16.7, so it fires at 33; a delay of 0 fires at 17. A count of 0
    // means no limit.
    const Row rows[] = {
        {"one-shot", 100, 1, 500, {100}},
        {"one-shot between frames", 25, 1, 500, {33}},
        {"repeating three times", 100, 3, 1000, {100, 200, 300}},
        {"repeating until cancelled", 250, 0, 1000, {250, 500, 750, 1000}},
        {"zero delay: next frame", 0, 1, 100, {17}},
    };
    for (const Row& r : rows) {
        // A new engine sets now_ms() back to zero and drops the last row's timers, whose callbacks
        // refer to a vector that no longer exists.
        start("phone-small");
        Times fired;
        engine->every(r.interval, [&](int) { fired.push_back(engine->now_ms()); }, Lifetime::app(), r.count);
        engine->step(r.run_ms);
        EXPECT_EQ(fired, r.expected) << r.name;
    }
}

TEST_F(TimersTest, CancelPauseAndResume) {
    Times fired;
    auto record = [&](int) { fired.push_back(engine->now_ms()); };
    TimerHandle cancelled = engine->every(100, record, Lifetime::app());
    TimerHandle paused = engine->every(100, [&](int) { fired.push_back(-engine->now_ms()); }, Lifetime::app());
    // A callback that cancels itself on its second firing.
    TimerHandle self{};
    // The handle is declared first and captured by reference, so by the time the callback runs it
    // holds the value assigned here. The argument n counts firings from 1.
    self = engine->every(50, [&](int n) {
        if (n == 2) engine->cancel(self);
    }, Lifetime::app());
    engine->step(150);
    EXPECT_TRUE(engine->cancel(cancelled));
    EXPECT_FALSE(engine->cancel(cancelled)) << "a stale handle finds nothing";
    EXPECT_FALSE(engine->timers().active(self));
    engine->timers().pause(paused, engine->now_ms());  // 50 ms were left
    engine->step(300);
    // The clock stands at 450, and the 50 ms left over make the timer due at 500, within the next
    // step. The negative entries are this timer's, so the list shows who fired as well as when.
    engine->timers().resume(paused, engine->now_ms());
    engine->step(100);
    EXPECT_EQ(fired, (Times{100, -100, -500}));
}

TEST_F(TimersTest, TimersTweensAndListenersOfARemovedNodeNeverRun) {
    auto& group = engine->stage().add<Group>();
    auto& owner = group.add<Rect>(10, 10);
    int timer_runs = 0, tween_values = 0, completions = 0, frame_runs = 0;
    engine->after(100, [&] { ++timer_runs; }, owner.lifetime());
    engine->tween(owner, TweenTargets().x_to(100), TweenOptions::over(200).then([&] { ++completions; }));
    engine->tween_value(0, 1, [&](double) { ++tween_values; }, TweenOptions::over(200), owner.lifetime());
    engine->on_frame([&](const FrameTime&) { ++frame_runs; }, owner.lifetime());
    engine->step(50);
    EXPECT_GT(tween_values, 0);
    EXPECT_GT(frame_runs, 0);
    int values_before = tween_values, frames_before = frame_runs;

    // The node removes itself from a timer of its own; a second timer due in the
    // same frame must not run, and the node is freed before the next frame.
    engine->after(0, [&] { owner.remove(); }, owner.lifetime());
    engine->after(0, [&] { ++timer_runs; }, owner.lifetime());
    engine->step(500);
    // Covers both the second timer due in the removal frame and the earlier one set for 100 ms.
    EXPECT_EQ(timer_runs, 0);
    EXPECT_EQ(completions, 0);
    // Timers run before tweens and frame listeners within a frame, so neither count moves even in
    // the frame that removes the node.
    EXPECT_EQ(tween_values, values_before);
    EXPECT_EQ(frame_runs, frames_before);
    EXPECT_EQ(group.size(), 0u);
    // The entries themselves are gone, not merely silenced.
    EXPECT_EQ(engine->timers().size(), 0u);
    EXPECT_EQ(engine->tweens().size(), 0u);
}

TEST(Lifetime, WatchesExpireWhenTheirOwnerEndsOrGoes) {
    auto owner = std::make_unique<Lifetime>();
    const Lifetime::Watch watch = owner->watch();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(watch.same_owner(owner->watch()));
    Lifetime other;
    EXPECT_FALSE(watch.same_owner(other.watch()));
    owner.reset();
    EXPECT_TRUE(watch.expired()) << "destroyed";
    other.end();
    // A watch taken after the end is expired from the start.
    EXPECT_TRUE(other.watch().expired()) << "ended before its destruction";
    EXPECT_TRUE(Lifetime::Watch().expired()) << "a watch of nothing";
    EXPECT_FALSE(Lifetime::app().expired());
    EXPECT_FALSE(Lifetime::app().same_owner(Lifetime::Watch()));
}

// Every kind of callback stops with its owner; the same kind owned by the
// app goes on. A one-shot due in the frame its owner goes, after the owner's
// end, never runs.
TEST_F(TimersTest, CallbacksOfAGoneOwnerNeverRunAndAppLongOnesDo) {
    struct Row {
        const char* name;
        std::function<void(Lifetime::Watch, std::function<void()>)> install;
        bool runs_before_the_owner_goes;
    };
    // The lambdas read the engine member when they are called, so each installs into the engine
    // that start() has just made, not the one that existed when the table was built.
    const Row rows[] = {
        {"timer due as the owner goes", [&](Lifetime::Watch w, std::function<void()> f) { engine->after(100, f, w); },
         false},
        {"repeating timer", [&](Lifetime::Watch w, std::function<void()> f) { engine->every(20, [f](int) { f(); }, w); },
         true},
        {"frame listener",
         [&](Lifetime::Watch w, std::function<void()> f) { engine->on_frame([f](const FrameTime&) { f(); }, w); }, true},
        {"tween",
         [&](Lifetime::Watch w, std::function<void()> f) {
             // Longer than the 650 ms each row runs, so the app's copy is still going when the
             // counts are compared.
             engine->tween_value(0, 1, [f](double) { f(); }, TweenOptions::over(1000), w);
         },
         true},
        {"network poll", [&](Lifetime::Watch w, std::function<void()> f) { engine->add_network_poll(f, w); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start("phone-small");
        auto owner = std::make_unique<Lifetime>();
        // Installed before the row's own callbacks: timers due at the same moment run in the order
        // they were added, so at 100 ms the owner is gone before its one-shot comes up.
        engine->after(100, [&] { owner.reset(); }, Lifetime::app());
        int owned = 0, app_long = 0;
        row.install(owner->watch(), [&] { ++owned; });
        row.install(Lifetime::app(), [&] { ++app_long; });
        engine->step(150);
        ASSERT_EQ(owner, nullptr);
        EXPECT_EQ(owned > 0, row.runs_before_the_owner_goes);
        const int owned_before = owned, app_before = app_long;
        engine->step(500);
        EXPECT_EQ(owned, owned_before) << "nothing runs after its owner went";
        if (row.runs_before_the_owner_goes) {
            EXPECT_GT(app_long, app_before);
        } else {
            // The app's one-shot fired at 100 ms and has nothing left to do, so it is counted
            // rather than expected to grow.
            EXPECT_EQ(app_long, 1);
        }
    }
}

TEST_F(TimersTest, NodeTweenMovesWithItsEasingAndCompletesOnce) {
    auto& r = engine->stage().add<Rect>(10, 10);
    int done = 0;
    engine->tween(r, TweenTargets().x_to(100).fade_to(0),
                  TweenOptions::over(400, Easing::out_quad).after(100).then([&] { ++done; }));
    engine->step(100);
    EXPECT_EQ(r.x(), 0);  // still in its delay
    engine->step(200);    // half way: out_quad(0.5) = 0.75
    EXPECT_NEAR(r.x(), 75, 0.5);
    EXPECT_NEAR(r.alpha(), 0.25, 0.01);
    // This runs to 600 ms, past the tween's end at 100 + 400, so the values must be exactly the
    // targets and the completion must not repeat.
    engine->step(300);
    EXPECT_EQ(r.x(), 100);
    EXPECT_EQ(r.alpha(), 0);
    EXPECT_EQ(done, 1);
}

TEST(Easing, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
    struct Row {
        const char* name;
        Easing e;
        double at_half;
    };
    // An out curve is its in curve turned round, 1 - in(1 - t), so at one half each pair adds up
    // to 1: 0.25 and 0.75 for quad, 0.5^5 = 0.03125 and 0.96875 for quint.
    const Row rows[] = {
        {"linear", Easing::linear, 0.5},           {"in_quad", Easing::in_quad, 0.25},
        {"out_quad", Easing::out_quad, 0.75},      {"in_out_quad", Easing::in_out_quad, 0.5},
        {"in_quint", Easing::in_quint, 0.03125},   {"out_quint", Easing::out_quint, 0.96875},
        {"in_sine", Easing::in_sine, 1 - std::cos(M_PI / 4)}, {"in_out_sine", Easing::in_out_sine, 0.5},
        {"out_expo", Easing::out_expo, 1 - std::pow(2, -5)},  {"in_expo", Easing::in_expo, std::pow(2, -5)},
        {"out_bounce", Easing::out_bounce, 0.765625},         {"in_out_back", Easing::in_out_back, 0.5},
    };
    for (const Row& r : rows) {
        // The plain exponential 2^(10(t - 1)) is still about 0.001 at zero, so this tolerance
        // requires in_expo to start at zero itself.
        EXPECT_NEAR(ease(r.e, 0), 0, 1e-9) << r.name;
        EXPECT_NEAR(ease(r.e, 1), 1, 1e-9) << r.name;
        EXPECT_NEAR(ease(r.e, 0.5), r.at_half, 1e-6) << r.name;
    }
    // Back curves overshoot: out past the end, in below the start.
    double peak = 0, dip = 0;
    for (double t = 0; t <= 1; t += 0.01) {
        peak = std::max(peak, ease(Easing::out_back, t));
        dip = std::min(dip, ease(Easing::in_back, t));
    }
    EXPECT_NEAR(peak, 1.1, 0.01);
    EXPECT_NEAR(dip, -0.1, 0.01);
}

TEST_F(TimersTest, FrameStepsRunInTheirOrderAndAThrowDoesNotStopTheFrame) {
    std::vector<std::string> order;
    auto& target = engine->stage().add<Rect>(1, 1);
    target.on_touch([&](TouchEvent&) { order.push_back("input"); return true; });
    target.set_anchor(0, 0);
    const auto app = Lifetime::app();
    // The callbacks are added in nearly the reverse of the order expected below, so the result
    // shows the frame's own order, not that of the calls.
    engine->on_frame([&](const FrameTime&) { order.push_back("frame"); }, app);
    engine->tween_value(0, 1, [&](double) { order.push_back("tween"); }, TweenOptions::over(0), app);
    // Added before the timer that records, which must still run after this one throws.
    engine->after(0, [&] { throw std::runtime_error("timer failed"); }, app);
    engine->after(0, [&] { order.push_back("timer"); }, app);
    engine->add_network_poll([&] { order.push_back("network"); }, app);
    engine->push_touch(TouchPhase::began, 0.5, 0.5);
    // One frame only, so each step appears once; the touch pushed above waits for it.
    engine->step(Engine::kFrameMs);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "network", "timer", "tween", "frame"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("timer failed"), std::string::npos);
    EXPECT_NE(errors[0].find("std::runtime_error caught in timer callback"), std::string::npos) << errors[0];
}

TEST_F(TimersTest, WhatThrowsEveryBeatIsStoppedExceptANetworkPoll) {
    struct Row {
        const char* name;
        std::function<void(std::function<void()>)> install;
        int runs_in_a_second;
    };
    // Left running, the timer would throw 10 times in the second and the listener and tween 60
    // times, once a frame. A count of 1 means the first throw ended them, while the poll goes on
    // through all 60 frames.
    const Row rows[] = {
        {"repeating timer", [&](std::function<void()> f) { engine->every(100, [f](int) { f(); }, Lifetime::app()); }, 1},
        {"frame listener", [&](std::function<void()> f) { engine->on_frame([f](const FrameTime&) { f(); }, Lifetime::app()); }, 1},
        {"tween over ten seconds",
         [&](std::function<void()> f) { engine->tween_value(0, 1, [f](double) { f(); }, TweenOptions::over(10000), Lifetime::app()); }, 1},
        // One request's callback threw inside the poll; later answers still need it.
        {"network poll", [&](std::function<void()> f) { engine->add_network_poll(f, Lifetime::app()); }, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start("phone-small");
        // start() keeps errors from earlier rows, and the count below is for this row alone.
        errors.clear();
        int runs = 0, neighbour = 0;
        row.install([&] {
            ++runs;
            throw std::runtime_error("every beat");
        });
        engine->every(100, [&](int) { ++neighbour; }, Lifetime::app());
        engine->step(1000);
        EXPECT_EQ(runs, row.runs_in_a_second);
        // Each throw is reported once, including every one from the poll that keeps running.
        EXPECT_EQ(errors.size(), static_cast<std::size_t>(row.runs_in_a_second));
        EXPECT_EQ(neighbour, 10) << "the others go on";
    }
}

}  // namespace
}  // namespace wz::engine::testing
