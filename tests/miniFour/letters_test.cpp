// The letter pad: what a swipe reports, wherever it ends; tiles taken once;
// the locked pad; touches that start off the tiles; the random arrangement.
#include "client/app/controls/miniFour/letters.h"

#include <gtest/gtest.h>

#include <set>

#include "client/app/helpers/random.h"
#include "tests/miniFour/game_fixture.h"

namespace wz::app::miniFour {
namespace {

using engine::TouchPhase;
using Events = std::vector<std::string>;

constexpr double kTop = 100;

class LettersTest : public wz::app::testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        // The listener flattens each event to one string. An event with a letter becomes "began
        // K", and one without a letter is the bare phase, so a finished swipe is recorded as
        // "ended".
        pad = &Letters::create(*engine, root(), kTop, [this](const LetterEvent& e) {
            events.push_back(e.letter.empty() ? e.phase : e.phase + " " + e.letter);
        });
        pad->setWord("KOTA");
        audio->clear_calls();
    }
    // Tiles count row by row in two columns. Even tiles are at x 105 and odd ones at x 215; tiles
    // 0 and 1 are 51 below the top, 2 and 3 are 161 below. Tile 2 is therefore at (105, 261).
    engine::Point at(int tile) const {
        return {tile % 2 == 0 ? 105.0 : 215.0, kTop + (tile < 2 ? 51.0 : 161.0)};
    }
    void press(int tile) { touch(TouchPhase::began, at(tile).x, at(tile).y); }
    void slide(int tile) { touch(TouchPhase::moved, at(tile).x, at(tile).y); }
    // The expected letter is read back from the pad because setWord arranges the word at random. A
    // test can name tiles by position but never a fixed letter.
    std::string began(int tile) const { return "began " + pad->letter(tile); }
    std::string changed(int tile) const { return "changed " + pad->letter(tile); }

    Letters* pad = nullptr;
    Events events;
};

TEST_F(LettersTest, SwipeOverAllFourEndsWhereverItLifts) {
    struct Row {
        const char* name;
        TouchPhase phase;
        double x, y;
    };
    const Row rows[] = {
        {"on a tile", TouchPhase::ended, 105, kTop + 161},
        {"off the pad", TouchPhase::ended, 20, 540},
        {"in the gap between tiles", TouchPhase::ended, 160, kTop + 106},
        {"cancelled", TouchPhase::cancelled, 215, kTop + 51},
    };
    for (const auto& r : rows) {
        // The pad is reused for each row without a new setWord, so the arrangement stays and only
        // the recorded events and sounds are cleared.
        events.clear();
        audio->clear_calls();
        press(0);
        touch(TouchPhase::moved, 160, kTop + 51);  // the gap: no tile
        slide(1);
        slide(3);
        slide(2);
        // The last touch differs per row, yet the events must not. Cancelling over tile 1 still
        // reports "ended", and lifting on tile 2, already taken, adds no letter.
        touch(r.phase, r.x, r.y);
        EXPECT_EQ(events, (Events{began(0), changed(1), changed(3), changed(2), "ended"})) << r.name;
        // One sound for each tile taken; the gap and the lift are silent.
        EXPECT_EQ(plays("select"), 4) << r.name;
        EXPECT_FALSE(pad->selecting()) << r.name;
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(pad->selected(i)) << r.name << " tile " << i;
    }
}

TEST_F(LettersTest, SlidingBackOverATakenTileAddsNothing) {
    press(0);
    slide(1);
    slide(0);
    slide(1);
    slide(0);
    touch(TouchPhase::ended, at(0).x, at(0).y);
    // Only the first visit to a tile counts. Two letters and two sounds remain from five touches
    // on tiles, and sliding back does not release a tile either.
    EXPECT_EQ(events, (Events{began(0), changed(1), "ended"}));
    EXPECT_EQ(plays("select"), 2);
}

TEST_F(LettersTest, TouchEndedFromTheSceneEndsTheSwipeOnce) {
    pad->touchEnded();
    EXPECT_EQ(events, Events{}) << "no swipe in progress";
    press(2);
    pad->touchEnded();
    // The finger lifts after the scene has already ended the swipe, so this touch must not add a
    // second "ended".
    touch(TouchPhase::ended, at(2).x, at(2).y);
    EXPECT_EQ(events, (Events{began(2), "ended"}));
}

TEST_F(LettersTest, LockedPadReportsAndPlaysNothing) {
    press(0);
    slide(1);
    pad->lock();
    // The finger is still down here, but the lock has dropped the swipe, so neither this tile nor
    // the lift is heard.
    slide(3);
    touch(TouchPhase::ended, at(3).x, at(3).y);
    EXPECT_EQ(events, (Events{began(0), changed(1)})) << "a swipe cut by the lock is not reported";
    EXPECT_FALSE(pad->selected(0));
    EXPECT_DOUBLE_EQ(pad->alpha(), 0.5);

    events.clear();
    audio->clear_calls();
    press(3);
    slide(2);
    touch(TouchPhase::ended, at(2).x, at(2).y);
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(plays("select"), 0);

    pad->unlock();
    EXPECT_DOUBLE_EQ(pad->alpha(), 1);
    // After unlocking, a new touch down starts a swipe as usual, with nothing left over from the
    // touches made while locked.
    press(3);
    EXPECT_EQ(events, Events{began(3)});
}

TEST_F(LettersTest, TouchDownOffTheTilesStartsNothing) {
    // The tile's rim outside its 82-point core, then the gap at the centre.
    for (engine::Point p : {engine::Point{105 - 46, kTop + 51}, engine::Point{160, kTop + 106}}) {
        // The first point is 46 from the tile's centre, 5 beyond the 41-point half of the core.
        // Sliding onto tiles afterwards must not start a swipe either, since only a touch down on
        // a tile does.
        touch(TouchPhase::began, p.x, p.y);
        slide(0);
        slide(1);
        touch(TouchPhase::ended, at(1).x, at(1).y);
    }
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(plays("select"), 0);
}

TEST_F(LettersTest, SetWordDealsEveryOneOfThe24Orders) {
    // A fixed seed makes the run repeatable.
    seed_random(7);
    std::set<std::string> orders;
    for (int i = 0; i < 2000; ++i) {
        pad->setWord("ŻÓŁW");
        std::string order;
        std::multiset<std::string> letters;
        for (int t = 0; t < 4; ++t) order += pad->letter(t), letters.insert(pad->letter(t));
        // The multiset ignores order but keeps counts, so it proves that each deal holds the four
        // letters once. A split by bytes would fail here, since Ż, Ó and Ł each take two bytes in
        // UTF-8.
        ASSERT_EQ(letters, (std::multiset<std::string>{"Ż", "Ó", "Ł", "W"})) << "a Polish letter is one letter";
        orders.insert(order);
    }
    // Four different letters have 4 * 3 * 2 * 1 = 24 orders. With even dealing, 2000 deals leave
    // practically no chance of missing one.
    EXPECT_EQ(orders.size(), 24u);
}

}  // namespace
}  // namespace wz::app::miniFour
