/*
 * Moves between probe scenes and compares the exact order of their notifications with the expected
 * log. Three scene factories are registered before each test; a scene is built on its first visit,
 * kept while hidden and built again only after removal. Tests call take to discard the log of
 * their preparation, so the next comparison sees only the step under test. Keys and suspend events
 * go through the engine's queue and arrive when a frame runs.
 */
#include <gtest/gtest.h>

#include "client/engine/shapes.h"
#include "tests/engine/engine_fixture.h"

namespace wz::engine::testing {
namespace {

using Log = std::vector<std::string>;

class SceneManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (std::string id : {"lobby", "classic/game", "about"}) {
            // The id is captured by value because the loop variable is gone when the factory runs.
            engine->scenes().register_scene(id, [this, id] {
                // Only "about" declines the back key, which the back key test uses to reach the
                // unhandled handler.
                auto s = std::make_unique<ProbeScene>(log, id != "about");
                // A borrowed pointer: it is replaced when the scene is built again and dangles
                // once the scene has been removed.
                probes[id] = s.get();
                return s;
            });
        }
    }
    // Returns the entries since the last call and leaves the log empty.
    Log take() { return std::exchange(log, {}); }

    // The scenes hold a reference to this log. TearDown destroys the engine, and the scenes with
    // it, before the members go.
    Log log;
    std::map<std::string, ProbeScene*> probes;
};

TEST_F(SceneManagerTest, CrossFadeRunsWillPhasesBeforeAndDidPhasesAfter) {
    SceneManager& sm = engine->scenes();
    // Without a duration the move is finished on return, so both phases of show are already
    // logged.
    ASSERT_TRUE(sm.go_to("lobby"));
    EXPECT_EQ(take(), (Log{"lobby:create", "lobby:show will", "lobby:show did"}));

    ASSERT_TRUE(sm.go_to("classic/game", {{"force", true}}, 500));
    EXPECT_EQ(take(), (Log{"classic/game:create {\"force\":true}", "lobby:hide will",
                           "classic/game:show will {\"force\":true}"}));
    EXPECT_TRUE(sm.transitioning());

    engine->step(250);
    EXPECT_TRUE(take().empty());
    // 250 of 500 ms is half way, and the two views fade in opposite directions.
    EXPECT_NEAR(sm.find("classic/game")->view().alpha(), 0.5, 0.05);
    EXPECT_NEAR(sm.find("lobby")->view().alpha(), 0.5, 0.05);

    // Brings the total to 510 ms, just past the end, where both did phases arrive in the same
    // step.
    engine->step(260);
    EXPECT_EQ(take(), (Log{"lobby:hide did", "classic/game:show did {\"force\":true}"}));
    EXPECT_FALSE(sm.transitioning());
    EXPECT_EQ(sm.current_id(), "classic/game");
    // The hidden lobby is off the stage but alive.
    EXPECT_EQ(sm.find("lobby")->view().parent(), nullptr);
    EXPECT_EQ(sm.find("classic/game")->view().parent(), &engine->scene_layer());
}

TEST_F(SceneManagerTest, HiddenSceneKeepsStateAndRemovedSceneIsBuiltAfresh) {
    SceneManager& sm = engine->scenes();
    sm.go_to("lobby");
    ProbeScene* lobby = probes["lobby"];
    lobby->view().add<Rect>(10, 10).set_name("kept");
    sm.go_to("classic/game");
    sm.go_to("lobby");
    // The same pointer and a single create show that the hidden scene was reused, and the named
    // child shows that its view kept its contents.
    EXPECT_EQ(probes["lobby"], lobby);
    EXPECT_EQ(lobby->created, 1);
    EXPECT_EQ(lobby->view().child(0).name(), "kept");
    take();

    sm.remove("classic/game");
    EXPECT_EQ(take(), (Log{"classic/game:destroy"}));  // not current: no hide
    EXPECT_EQ(sm.find("classic/game"), nullptr);
    sm.go_to("classic/game");
    EXPECT_EQ(take().front(), "classic/game:create");
}

TEST_F(SceneManagerTest, SceneClosesItselfToTheLobbyFromItsBackHandler) {
    SceneManager& sm = engine->scenes();
    sm.go_to("lobby");
    sm.go_to("classic/game");
    // Watches the view without keeping it alive, so it turns false once the view is freed.
    NodeRef<> game_view(probes["classic/game"]->view());
    probes["classic/game"]->on_back = [&] {
        sm.remove("classic/game");  // frees the scene only at the next safe point
        sm.go_to("lobby", SceneParams::object(), 500);
    };
    take();

    engine->push_back_key(KeyPhase::down);
    engine->push_back_key(KeyPhase::up);
    engine->run_frame();
    // The removed scene goes through both hide phases at once, without a fade, and is destroyed
    // before the lobby's show begins. The lobby was only hidden, so there is no create.
    EXPECT_EQ(take(), (Log{"classic/game:back", "classic/game:hide will", "classic/game:hide did",
                           "classic/game:destroy", "lobby:show will"}));
    EXPECT_FALSE(game_view);
    engine->step(500);
    EXPECT_EQ(take(), (Log{"lobby:show did"}));
    EXPECT_EQ(sm.current_id(), "lobby");
    EXPECT_EQ(sm.find("classic/game"), nullptr);
}

TEST_F(SceneManagerTest, BackKeyGoesToTheCurrentSceneOnReleaseOnly) {
    SceneManager& sm = engine->scenes();
    int unhandled = 0;
    engine->set_unhandled_back_key_handler([&] { ++unhandled; });

    EXPECT_FALSE(sm.back_key(KeyPhase::up)) << "no current scene";
    sm.go_to("lobby");
    take();
    // A press is not passed to the scene and returns false; only the release asks the handler.
    EXPECT_FALSE(sm.back_key(KeyPhase::down));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(sm.back_key(KeyPhase::up));
    EXPECT_EQ(take(), (Log{"lobby:back"}));

    sm.go_to("about");  // its handler leaves the key to the system
    take();
    engine->push_back_key(KeyPhase::down);
    engine->push_back_key(KeyPhase::up);
    engine->run_frame();
    EXPECT_EQ(take(), (Log{"about:back"}));
    // One call for a press and a release: the press does not count as unhandled, and neither do
    // the false results of the direct back_key calls above.
    EXPECT_EQ(unhandled, 1);
}

TEST_F(SceneManagerTest, SuspendAndResumeReachOnlyTheCurrentSceneOnce) {
    SceneManager& sm = engine->scenes();
    engine->push_suspend();  // no scene yet: nothing to call
    engine->push_resume();
    engine->run_frame();
    sm.go_to("lobby");
    sm.go_to("classic/game");
    take();
    engine->push_suspend();
    // The second suspend must not reach the scene, so the log holds one suspend and one resume.
    engine->push_suspend();  // minimise and background-entry both arrive
    engine->push_resume();
    engine->run_frame();
    EXPECT_EQ(take(), (Log{"classic/game:suspend", "classic/game:resume"}));
}

TEST_F(SceneManagerTest, UnknownIdPrintsOneLineAndKeepsTheCurrentScene) {
    SceneManager& sm = engine->scenes();
    sm.go_to("lobby");
    take();
    // Drops earlier lines so that the count below covers only the failed move.
    console.clear();
    EXPECT_FALSE(sm.go_to("royale/gme", SceneParams::object(), 500));
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find("'royale/gme'"), std::string::npos) << console[0];
    EXPECT_EQ(sm.current_id(), "lobby");
    EXPECT_FALSE(sm.transitioning());
    EXPECT_TRUE(take().empty());
}

TEST_F(SceneManagerTest, ThrowingHandlerIsReportedAndTheMoveCompletes) {
    // Writes nothing to the log, so the last entry at the end has to come from the lobby.
    struct Faulty : Scene {
        void show(Phase p, const SceneParams&) override {
            if (p == Phase::will) throw std::runtime_error("boom in show");
        }
    };
    SceneManager& sm = engine->scenes();
    sm.register_scene("faulty", [] { return std::make_unique<Faulty>(); });
    sm.go_to("lobby");
    // The exception stays inside the manager: the move still counts as made, and the lobby gets
    // its hide did.
    EXPECT_TRUE(sm.go_to("faulty"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom in show"), std::string::npos);
    EXPECT_NE(errors[0].find("faulty"), std::string::npos) << "the trace names the scene: " << errors[0];
    EXPECT_EQ(sm.current_id(), "faulty");
    EXPECT_EQ(take().back(), "lobby:hide did");
}

}  // namespace
}  // namespace wz::engine::testing
