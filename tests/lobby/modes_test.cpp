// The mode picker: swipe thresholds, the floor/ceil rule, the clamp at the
// ends, drags that come back, and the two reports of a tap on another card.
#include <gtest/gtest.h>

#include "client/app/controls/lobby/modes.h"
#include "tests/lobby/lobby_fixture.h"

namespace wz::app::testing {
namespace {

using Reports = std::vector<std::string>;

class ModesTest : public LobbyTest {
protected:
    // A picker alone on a new engine, already standing on the given card. setMode reports nothing,
    // so the list holds just what the touches cause.
    lobby::Modes& makeModes(const std::string& mode) {
        makeEngine();
        auto& modes = lobby::Modes::create(*engine, engine->scene_layer(),
                                           [this](const lobby::ModeChoice& c) { reports.push_back(c.id); });
        // Placed away from the origin, so a mix-up between the strip's own coordinates and the
        // screen's would show.
        modes.set_position(16, 300);
        modes.setMode(mode);
        return modes;
    }
    // A finger down on the current card, moved through the given x offsets,
    // lifted at the last one.
    void swipe(lobby::Modes& modes, std::vector<double> path) {
        // The cards stand in one row, so the height of card 0 serves for whichever card is
        // current.
        const double y = modes.y() + modes.card_centre(0).y;
        const double x0 = 120;
        touch(engine::TouchPhase::began, x0, y);
        // Every offset is measured from the starting point and not from the previous move. The
        // path must not be empty, because the release uses its last entry.
        for (double dx : path) touch(engine::TouchPhase::moved, x0 + dx, y);
        touch(engine::TouchPhase::ended, x0 + path.back(), y);
        // Waits out the settling move with 50 ms to spare, so the offset is final and the report
        // has arrived.
        frames(lobby::Modes::kEaseMs + 50);
    }
    Reports reports;
};

TEST_F(ModesTest, SwipesSettleOnTheRightCard) {
    struct Row {
        const char* name;
        const char* from;
        std::vector<double> path;
        const char* settles;
    };
    // The distance at the release decides: 50 is enough and 49 is not. The drag to -300 that
    // returns to -30 therefore snaps back, and a release at -500 still moves a single card. At the
    // ends the result is held to the first or last card.
    const Row rows[] = {
        {"exactly 50 left moves on", "royale", {-25, -50}, "miniWord"},
        {"49 left snaps back", "royale", {-25, -49}, "royale"},
        {"50 right moves back", "royale", {25, 50}, "classic"},
        {"right on the first card stays", "classic", {40, 80}, "classic"},
        {"left on the last card stays", "miniFour", {-40, -80}, "miniFour"},
        {"far drag that comes back", "royale", {-150, -300, -120, -30}, "royale"},
        {"a long swipe still moves one card", "classic", {-200, -500}, "royale"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reports.clear();
        auto& modes = makeModes(row.from);
        swipe(modes, row.path);
        // Exactly one report for each swipe, also when the strip returns to the card it came from.
        EXPECT_EQ(reports, Reports{row.settles});
        const auto& cards = lobby::Modes::cards();
        // Counts up to the card named in the row; the loop has no end check, so that id must be
        // one of the cards.
        int index = 0;
        while (std::string(cards[static_cast<std::size_t>(index)].id) != row.settles) ++index;
        EXPECT_DOUBLE_EQ(modes.offset(), -lobby::Modes::kCardStep * index);
        engine.reset();
        reset_screen();
    }
}

TEST_F(ModesTest, StripFollowsTheFingerWithoutLimits) {
    auto& modes = makeModes("classic");
    const double y = modes.y() + modes.card_centre(0).y;
    touch(engine::TouchPhase::began, 100, y);
    touch(engine::TouchPhase::moved, 260, y);
    // 260 - 100 = 160, to the right of the first card's resting place: the clamp applies when the
    // strip settles, not while the finger drags it.
    EXPECT_DOUBLE_EQ(modes.offset(), 160);
    // A cancelled touch has to settle the strip just as a lift does, otherwise it would stay where
    // the finger left it.
    touch(engine::TouchPhase::cancelled, 260, y);
    frames(250);
    EXPECT_EQ(reports, Reports{"classic"});
    EXPECT_DOUBLE_EQ(modes.offset(), 0);
}

// A tap travels no distance, so its release first settles on the current card and reports that.
// The tapped card follows once the strip has moved, which is why the list has one entry after 100
// ms and two after 250 ms.
TEST_F(ModesTest, TapOnAnotherCardReportsTheCurrentThenTheTapped) {
    auto& modes = makeModes("classic");
    const engine::Point second = modes.card_centre(1);
    tap(modes.x() + second.x, modes.y() + second.y);
    frames(100);
    EXPECT_EQ(reports, Reports{"classic"}) << "the release's report comes at once";
    frames(150);
    EXPECT_EQ(reports, (Reports{"classic", "royale"}));
    EXPECT_DOUBLE_EQ(modes.offset(), -lobby::Modes::kCardStep);
}

TEST_F(ModesTest, GapBetweenCardsTakesTheSwipe) {
    auto& modes = makeModes("classic");
    const double y = modes.y() + modes.card_centre(0).y;
    // Five units past the right edge of the first card, so the touch begins on no card. The strip
    // itself must take it, and 60 to the left is over the limit of 50.
    const double gap = modes.x() + lobby::Modes::kCardWidth + 5;
    touch(engine::TouchPhase::began, gap, y);
    touch(engine::TouchPhase::moved, gap - 60, y);
    touch(engine::TouchPhase::ended, gap - 60, y);
    frames(250);
    EXPECT_EQ(reports, Reports{"royale"});
}

// An id without a card leaves the strip where it is, at index 2 for miniWord, and makes no report.
TEST_F(ModesTest, SetModeIgnoresUnknownIds) {
    auto& modes = makeModes("miniWord");
    modes.setMode("privateClassic");
    EXPECT_DOUBLE_EQ(modes.offset(), -2 * lobby::Modes::kCardStep);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace wz::app::testing
