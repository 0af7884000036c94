// Tracing words over the board with real touches: every row is one finger
// path (with the owner's calls in between) and the events and selected
// tiles it must leave.
#include <functional>
#include <string>
#include <vector>

#include "tests/board/board_fixture.h"

namespace wz::app::testing {
namespace {

using engine::TouchPhase;

class TraceTest;
// One action of a row, kept as a callable so that touches, waits and the owner's calls can stand
// in the same list. The table is built before any test runs, so a step gets its fixture only when
// it is run.
struct Step {
    std::function<void(TraceTest&)> run;
};

// The flagged tiles are listed in rising order, as selectedTiles() walks 1 to 16, not in the order
// traced: the path 1, 6, 3 spells KŻT but is listed as 1, 3, 6.
struct TraceRow {
    const char* name;
    bool dealt;  // setBoard before the steps
    std::vector<Step> steps;
    std::vector<std::string> events;
    std::vector<int> selected;  // tiles flagged at the end
};

// The steps are lambdas outside the class and cannot reach the protected members of the base, so
// the public ones below pass their calls on.
class TraceTest : public BoardEngine {
public:
    // The fixture's helpers, for the rows' steps.
    void touchAt(TouchPhase phase, engine::Point p) { touch(phase, p.x, p.y); }
    void wait(double ms) { frames(ms); }
    using BoardEngine::board;
};

// Phase and point are captured by value, since the step is run long after this call has returned.
Step at(TouchPhase phase, engine::Point p) {
    return {[phase, p](TraceTest& t) { t.touchAt(phase, p); }};
}
Step down(int tile) { return at(TouchPhase::began, tileCentre(tile)); }
Step move(int tile) { return at(TouchPhase::moved, tileCentre(tile)); }
Step up(int tile) { return at(TouchPhase::ended, tileCentre(tile)); }
// The board is looked up when the step runs, because the test builds a new one for every row.
Step owner(std::function<void(classic::Board&)> call) {
    return {[call](TraceTest& t) { call(t.board()); }};
}
Step wait(double ms) {
    return {[ms](TraceTest& t) { t.wait(ms); }};
}

// Where the corners of tiles 1, 2, 5 and 6 meet, and 5 points into the
// squares of 1, 2 and 6 from there: on the tiles, outside their touch cores.
const engine::Point kCorner{(tileCentre(1).x + tileCentre(6).x) / 2, (tileCentre(1).y + tileCentre(6).y) / 2};
// x grows to the right and y downwards, so minus on both axes leads back into tile 1, plus on x
// only into tile 2 and plus on both into tile 6.
const engine::Point kCornerOf1{kCorner.x - 7.5, kCorner.y - 7.5};
const engine::Point kCornerOf2{kCorner.x + 7.5, kCorner.y - 7.5};
const engine::Point kCornerOf6{kCorner.x + 7.5, kCorner.y + 7.5};
// On tile 2's square, 5 points inside its left edge: outside its touch core.
const engine::Point kTile2Edge{tileCentre(2).x - classic::Tile::kSize / 2 + 5, tileCentre(2).y};

// The points above are copied into the steps while these constants are initialised in order, so
// they must stay before the table. In the row about older tiles the word is KOŻŹ, with tile 5 last
// and 6 before it. Tiles 1 and 2 both touch 5 but are already used, so they neither extend nor
// drop anything, and 9 then adds A. A release outside every core sends no ended event; the word
// then waits for touchEnd(), resize() or setBoard(). Of these, setBoard() also clears the flags.
const std::vector<TraceRow> kRows = {
    {"neighbours extend the trace, the release ends it",
     true, {down(1), move(2), move(3), up(3)},
     {"began:K", "changed:KO", "changed:KOT", "ended:KOT"}, {1, 2, 3}},
    {"a tile two columns away is skipped; a neighbour of the last tile extends from there",
     true, {down(1), move(3), move(6), move(3), up(3)},
     {"began:K", "changed:KŻ", "changed:KŻT", "ended:KŻT"}, {1, 3, 6}},
    {"back onto the previous tile drops the last, and again; one tile cannot be dropped",
     true, {down(1), move(2), move(3), move(2), move(1), move(1), move(5), up(5)},
     {"began:K", "changed:KO", "changed:KOT", "changed:KO", "changed:K", "changed:KŹ", "ended:KŹ"}, {1, 5}},
    {"a one-tile trace stays one tile while the finger moves on it",
     true, {down(6), at(TouchPhase::moved, {tileCentre(6).x + 20, tileCentre(6).y - 20}), up(6)},
     {"began:Ż", "ended:Ż"}, {6}},
    {"the edge of a tile, outside its touch core, is not the tile",
     true, {down(1), at(TouchPhase::moved, kTile2Edge), at(TouchPhase::ended, kTile2Edge)},
     {"began:K"}, {1}},
    {"the corner between diagonal tiles enters neither, and a release there does not reach the board",
     true, {down(1), at(TouchPhase::moved, kCornerOf1), at(TouchPhase::moved, kCornerOf2),
            at(TouchPhase::moved, kCorner), at(TouchPhase::moved, kCornerOf6), move(6),
            at(TouchPhase::ended, kCorner)},
     {"began:K", "changed:KŻ"}, {1, 6}},
    {"diagonal steps both ways",
     true, {down(1), move(6), move(11), move(16), move(12), move(7), move(4), up(4)},
     {"began:K", "changed:KŻ", "changed:KŻC", "changed:KŻCH", "changed:KŻCHD", "changed:KŻCHDŁ",
      "changed:KŻCHDŁY", "ended:KŻCHDŁY"},
     {1, 4, 6, 7, 11, 12, 16}},
    {"older tiles of the trace are never taken again",
     true, {down(1), move(2), move(6), move(5), move(1), move(2), move(9), up(9)},
     {"began:K", "changed:KO", "changed:KOŻ", "changed:KOŻŹ", "changed:KOŻŹA", "ended:KOŻŹA"}, {1, 2, 5, 6, 9}},
    {"Polish letters keep their UTF-8 text in the value",
     true, {down(5), move(6), move(7), move(8), up(8)},
     {"began:Ź", "changed:ŹŻ", "changed:ŹŻŁ", "changed:ŹŻŁĄ", "ended:ŹŻŁĄ"}, {5, 6, 7, 8}},
    {"a finger sliding in from outside starts at the first core it reaches",
     true, {at(TouchPhase::began, {5, 300}), move(1), move(2), up(2)},
     {"began:K", "changed:KO", "ended:KO"}, {1, 2}},
    {"before the first setBoard the board is locked, even when drawn",
     false, {owner([](classic::Board& b) { b.set_alpha(1); }), down(1), move(2), up(2)},
     {}, {}},
    {"after resize the shrunk board is locked",
     true, {owner([](classic::Board& b) { b.resize(); }), wait(classic::Board::kShrinkMs + 20),
            at(TouchPhase::began, shrunkTileCentre(1)), at(TouchPhase::moved, shrunkTileCentre(2)),
            at(TouchPhase::ended, shrunkTileCentre(2))},
     {}, {}},
    {"resize during a trace sends the word so far, then nothing more",
     true, {down(1), move(2), owner([](classic::Board& b) { b.resize(); }), move(3), up(3)},
     {"began:K", "changed:KO", "ended:KO"}, {1, 2}},
    {"setBoard after resize gives the full-size board at once",
     true, {owner([](classic::Board& b) { b.resize(); }), wait(classic::Board::kShrinkMs + 20),
            owner([](classic::Board& b) { b.setBoard(kLetters); }), down(1), move(2), up(2)},
     {"began:K", "changed:KO", "ended:KO"}, {1, 2}},
    {"setBoard during a trace ends the old word and clears its tiles",
     true, {down(1), move(2), owner([](classic::Board& b) { b.setBoard(kLetters); })},
     {"began:K", "changed:KO", "ended:KO"}, {}},
    {"the owner's touchEnd ends a trace whose release missed every core",
     true, {down(3), move(7), at(TouchPhase::ended, {300, 560}), owner([](classic::Board& b) { b.touchEnd(); }),
            owner([](classic::Board& b) { b.touchEnd(); })},
     {"began:T", "changed:TŁ", "ended:TŁ"}, {3, 7}},
};

TEST_F(TraceTest, TouchPaths) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        engine->touches().cancel(engine->now_ms());  // a row may end with the finger down
        root().clear();
        frames(engine::Engine::kFrameMs);  // frees the previous board
        // Cleared after the cancel and the frame that frees the old board, so whatever that board
        // may still send is not counted for this row.
        events.clear();
        makeBoard();
        if (row.dealt) deal();
        for (const auto& step : row.steps) step.run(*this);
        // The whole lists are compared, so a missing, extra or misplaced event fails the row.
        EXPECT_EQ(events, row.events);
        EXPECT_EQ(selectedTiles(), row.selected);
    }
}

TEST_F(TraceTest, ShrinksOnceAndComesBackAtFullSize) {
    auto& b = makeBoard();
    // A new board is locked and invisible until it is dealt.
    EXPECT_TRUE(b.locked());
    EXPECT_EQ(b.alpha(), 0);
    deal();
    EXPECT_FALSE(b.locked());
    EXPECT_DOUBLE_EQ(b.alpha(), 1);

    b.resize();
    // The lock holds from the call on, before the animation has moved anything.
    EXPECT_TRUE(b.locked());
    EXPECT_TRUE(b.shrunk());
    frames(classic::Board::kShrinkMs / 2);
    // Half way the board must lie strictly between the two places, which tells a move from a jump.
    EXPECT_GT(b.x(), classic::Board::kX);
    EXPECT_LT(b.x(), classic::Board::kShrunkX);
    frames(classic::Board::kShrinkMs / 2 + 20);
    EXPECT_DOUBLE_EQ(b.x(), classic::Board::kShrunkX);
    EXPECT_DOUBLE_EQ(b.y(), classic::Board::kShrunkY);
    EXPECT_DOUBLE_EQ(b.scale_x(), classic::Board::kShrunkScale);

    b.resize();  // already shrunk: no new animation from the current place
    frames(100);
    EXPECT_DOUBLE_EQ(b.x(), classic::Board::kShrunkX);

    b.hide();
    frames(classic::Board::kFadeMs / 2);
    EXPECT_GT(b.alpha(), 0);
    frames(classic::Board::kFadeMs / 2 + 20);
    EXPECT_EQ(b.alpha(), 0);

    b.setBoard(kLetters);
    // No frame has run since setBoard(), so place and scale are reset within the call; only the
    // fade-in takes time.
    EXPECT_DOUBLE_EQ(b.x(), classic::Board::kX);
    EXPECT_DOUBLE_EQ(b.y(), classic::Board::kY);
    EXPECT_DOUBLE_EQ(b.scale_x(), 1);
    EXPECT_FALSE(b.shrunk());
    frames(classic::Board::kFadeMs);
    EXPECT_DOUBLE_EQ(b.alpha(), 1);
}

TEST_F(TraceTest, RefusesABoardThatIsNotSixteenLetters) {
    auto& b = makeBoard();
    // Earlier lines are dropped, so that the count below is of the refusals alone.
    console.clear();
    for (std::size_t count : {0u, 15u, 17u}) {
        b.setBoard(std::vector<std::string>(count, "A"));
        EXPECT_TRUE(b.locked()) << count;
    }
    // One line per refusal, in the order of the counts, so console[1] belongs to 15. The ASSERT
    // guards that index.
    ASSERT_EQ(console.size(), 3u);
    EXPECT_NE(console[1].find("15"), std::string::npos) << console[1];

    // A refused board leaves a dealt one as it was.
    deal();
    b.setBoard({"A", "B"});
    EXPECT_FALSE(b.locked());
    EXPECT_EQ(b.tile(16).getLetter(), "H");
}

}  // namespace
}  // namespace wz::app::testing
