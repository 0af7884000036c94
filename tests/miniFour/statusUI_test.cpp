// The Mini Four lobby panel: the stored best under its caption, the play
// button below it, fading in, opening the game; destroy removes both.
#include "client/app/controls/miniFour/statusUI.h"

#include <gtest/gtest.h>

#include "client/app/controls/lobby/headerAndValue.h"
#include "client/app/controls/lobby/playButton.h"
#include "client/engine/text.h"
#include "tests/miniFour/game_fixture.h"

namespace wz::app::miniFour {
namespace {

using StatusUITest = testing::GameTest;

TEST_F(StatusUITest, ShowsTheStoredBestAndOpensTheGame) {
    open();
    engine->scenes().go_to("lobby");
    auto& group = root().add<engine::Group>();
    auto panel = StatusUI::create(*engine, group, 288, root());
    // The panel is handed out under a more general type, so the cast is needed to reach its block
    // and button.
    auto* block = static_cast<StatusUI&>(*panel).block();
    auto* play = static_cast<StatusUI&>(*panel).playButton();
    ASSERT_TRUE(block && play);
    EXPECT_EQ(*block->header().text(), "Najlepszy wynik:");
    EXPECT_DOUBLE_EQ(block->alpha(), 0) << "fades in";
    // The button is centred in the 288-wide panel: (288 - 196) / 2 = 46.
    EXPECT_DOUBLE_EQ(play->x(), 46);
    EXPECT_DOUBLE_EQ(play->background().world_bounds().w, 196);
    EXPECT_DOUBLE_EQ(play->y(), block->header().height() + block->value().height() + 12);

    // The best is written after the panel was built, so the text can be right only if resume()
    // reads the settings again.
    settings().miniFour.setValue("mini_four_score_normal", 1234.0);
    panel->resume();
    EXPECT_EQ(*block->value().text(), "1234") << "plain, not shortened";
    // Long enough for the fade to finish, so that both alphas are exactly 1.
    frames(500);
    EXPECT_DOUBLE_EQ(block->alpha(), 1);
    EXPECT_DOUBLE_EQ(play->alpha(), 1);

    const auto c = play->background().world_bounds().centre();
    tap(c.x, c.y);
    EXPECT_EQ(current(), kGameScene);
    ASSERT_NE(engine->scenes().find("lobby"), nullptr) << "the lobby stays built";

    panel->destroy();
    // The group is counted only after some frames have run, and it must then hold neither the
    // block nor the button.
    frames(20);
    EXPECT_EQ(group.size(), 0u);
}

}  // namespace
}  // namespace wz::app::miniFour
