// The status block's loading and sizing, and the header-and-value block.
#include <gtest/gtest.h>

#include "client/app/controls/lobby/headerAndValue.h"
#include "client/app/controls/lobby/status.h"
#include "client/engine/shapes.h"
#include "tests/lobby/lobby_fixture.h"

namespace wz::app::testing {
namespace {

using Log = std::vector<std::string>;

class StatusTest : public LobbyTest {
protected:
    lobby::Status& makeStatus() {
        makeEngine();
        return lobby::Status::create(*engine, engine->scene_layer(), kCentre);
    }
    static constexpr double kCentre = 250;
    // The middle of the block on the screen. The block is measured from its own top down to the
    // lower edge of the background, so the part above the background counts as well.
    double blockCentre(const lobby::Status& s) const {
        return s.y() + (s.background().y() + s.background().height()) / 2;
    }
};

TEST_F(StatusTest, SizesItsBackgroundFromThePanelAndCentresItself) {
    auto& status = makeStatus();
    EXPECT_FALSE(status.isLoaded());
    // Set before loadUI, since the background takes its height from the panel created there.
    panel_height = 120;
    status.loadUI("classic");
    EXPECT_TRUE(status.isLoaded());
    // The panel's height plus 24 in all: 120 gives 144.
    EXPECT_DOUBLE_EQ(status.background().height(), 120 + 24);
    EXPECT_DOUBLE_EQ(blockCentre(status), kCentre) << "placed at once the first time";
    // Loading creates the panel but does not resume it; that is left to the caller.
    EXPECT_EQ(panel_log, (Log{"classic create"}));
}

TEST_F(StatusTest, SwitchDestroysTheOldPanelThenFadesAndMoves) {
    auto& status = makeStatus();
    status.loadUI("classic");
    panel_height = 40;
    status.loadUI("privateClassic");
    // Both modes use the panel that logs as "classic". It is still rebuilt, because the mode's id
    // has changed, and the old one is destroyed before the new one is created.
    EXPECT_EQ(panel_log, (Log{"classic create", "classic destroy", "classic create"}));
    EXPECT_DOUBLE_EQ(status.background().height(), 40 + 24);
    // The new height applies at once, while the fade and the move to the centre take kSwitchMs.
    // Right after the call the block is therefore clear and off centre.
    EXPECT_DOUBLE_EQ(status.background().alpha(), 0);
    EXPECT_NE(blockCentre(status), kCentre);
    frames(lobby::Status::kSwitchMs + 20);
    EXPECT_DOUBLE_EQ(status.background().alpha(), 1);
    EXPECT_NEAR(blockCentre(status), kCentre, 1e-9);
    EXPECT_EQ(count_nodes(status.panelGroup(), "rect"), 1) << "only the new panel's items remain";
}

// Calls that have nothing to act on must leave no trace: the pause before any load, the second
// load of the same mode and the resume after the destroy are all absent from the log.
TEST_F(StatusTest, SameModeAgainAndForwarding) {
    auto& status = makeStatus();
    status.pause();
    status.loadUI("miniFour");
    status.loadUI("miniFour");
    status.pause();
    status.resume();
    status.destroy();
    EXPECT_FALSE(status.isLoaded());
    status.resume();
    EXPECT_EQ(panel_log, (Log{"miniFour create", "miniFour pause", "miniFour resume", "miniFour destroy"}));
}

TEST_F(StatusTest, HeaderAndValueShowsPlainNumbers) {
    makeEngine();
    auto& block = lobby::HeaderAndValue::create(engine->scene_layer(), 288);
    EXPECT_EQ(*block.header().text(), "Liczba graczy:");
    EXPECT_EQ(*block.value().text(), "0");
    block.updateValue(std::int64_t{12});
    EXPECT_EQ(*block.value().text(), "12");
    block.updateValue(std::int64_t{1'234'567});
    // Digits without any grouping, even in the millions.
    EXPECT_EQ(*block.value().text(), "1234567");
    block.updateHeader("Wygrane:");
    EXPECT_EQ(*block.header().text(), "Wygrane:");
    // Half of the width of 288 given to create.
    EXPECT_DOUBLE_EQ(block.value().x(), 144);
}

}  // namespace
}  // namespace wz::app::testing
