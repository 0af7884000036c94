// The looks of the tiles: feedback on a finished word, the selection fade
// and growth, letter fonts and values; and the word label above the board.
#include <optional>
#include <string>
#include <vector>

#include "client/app/controls/classic/word.h"
#include "client/app/helpers/lettersPoints.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "tests/board/board_fixture.h"

namespace wz::app::testing {
namespace {

using engine::TouchPhase;
using Style = Skin::ClassicGame::BoardItem;

// Reads the colour a shape is filled with, so that the tests can compare an overlay directly with
// the fill of a skin state.
engine::Color fillColour(const engine::RoundedRect& r) { return r.fill().color; }

class TileTest : public BoardEngine {};

// One verdict: `give` is a member function called on the current board, and `state` picks the part
// of the skin whose colours the traced tiles must then show.
struct FeedbackRow {
    const char* name;
    void (classic::Board::*give)();
    const skin_kinds::State& (*state)(const Style&);
    bool bounces;  // the fade-in overshoots and falls back before it settles
};

// The lambdas capture nothing, so they convert to the plain function pointer in the row. The
// written return type keeps them handing back a reference into the skin instead of a copy.
const std::vector<FeedbackRow> kFeedback = {
    {"good", &classic::Board::good, [](const Style& s) -> const skin_kinds::State& { return s.good; }, false},
    {"found", &classic::Board::found, [](const Style& s) -> const skin_kinds::State& { return s.found; }, true},
    {"wrong", &classic::Board::wrong, [](const Style& s) -> const skin_kinds::State& { return s.wrong; }, true},
};

// Each verdict is timed from the moment it is given: fade-in until 200 ms, hold until 300 ms,
// letter colour back at 450 ms, overlay gone at 600 ms. The steps below sample either side of
// those moments.
TEST_F(TileTest, FeedbackFadesTheOverlayInAndOutAndReturnsTheLetterColour) {
    const auto& style = skin().classicGame.boardItem;
    for (const auto& row : kFeedback) {
        SCOPED_TRACE(row.name);
        // Every row starts on an empty tree. board() must not be used again until makeBoard() has
        // pointed it at the new board.
        root().clear();
        frames(engine::Engine::kFrameMs);
        makeBoard();
        deal();
        trace({1, 2, 3});
        const auto& state = row.state(style);

        (board().*row.give)();
        // The verdict drops the selection flags at once, yet the tiles keep its colours. From here
        // on the looks have to be checked on the tile itself, not through selectedTiles().
        EXPECT_TRUE(selectedTiles().empty());
        const auto& t = board().tile(2);
        EXPECT_EQ(t.letter().color(), state.getTextColor());
        EXPECT_EQ(fillColour(t.overlay()), state.getFill().color);

        // Fade-in over 200 ms, sampled frame by frame.
        bool fell = false;
        // The first sample is taken before any frame runs, so a drop on the very first frame would
        // count as well. The 1e-9 below keeps rounding noise from passing as a fall.
        double last = t.overlay().alpha();
        for (int f = 0; f < 13; ++f) {
            frames(engine::Engine::kFrameMs);
            fell = fell || t.overlay().alpha() < last - 1e-9;
            last = t.overlay().alpha();
        }
        // A fall between two neighbouring frames is what tells a bouncing fade-in from a steady
        // one; the end value of 1 is the same for both.
        EXPECT_EQ(fell, row.bounces);
        EXPECT_DOUBLE_EQ(t.overlay().alpha(), 1);

        frames(70);
        EXPECT_DOUBLE_EQ(t.overlay().alpha(), 1) << "held for 100 ms after the fade-in";
        // The loop and the 70 ms above are subtracted, so the total since the verdict comes to 440
        // ms whatever the frame length is.
        frames(440 - 70 - 13 * engine::Engine::kFrameMs);  // just before 200 + 250 ms
        EXPECT_EQ(t.letter().color(), state.getTextColor());
        // Now at 470 ms: the letter already has its normal colour, while the overlay, fading from
        // 300 to 600 ms, must still be partly visible.
        frames(30);
        EXPECT_EQ(t.letter().color(), style.getTextColor());
        EXPECT_GT(t.overlay().alpha(), 0);
        frames(200);  // past 200 + 100 + 300 ms
        EXPECT_EQ(t.overlay().alpha(), 0);

        // A tile outside the word got nothing.
        EXPECT_EQ(board().tile(4).overlay().alpha(), 0);
        EXPECT_EQ(board().tile(4).letter().color(), style.getTextColor());
    }
}

// Starting a word on a tile that still shows a verdict must drop both delayed steps of that
// verdict, or they would later wipe out the look of the new selection.
TEST_F(TileTest, ANewColourCancelsThePendingReturnAndTheFadeOut) {
    const auto& style = skin().classicGame.boardItem;
    makeBoard();
    deal();
    trace({1, 2});
    board().good();
    // At 100 ms the verdict is still fading in, so the letter's colour return and the overlay's
    // fade-out both lie ahead.
    frames(100);
    // The next word starts on the same tile while the verdict still shows.
    touch(TouchPhase::began, tileCentre(1).x, tileCentre(1).y);
    // This brings the time since the verdict to 700 ms, past its last step at 600 ms. A step that
    // had not been cancelled would show in the checks below.
    frames(600);
    const auto& t = board().tile(1);
    EXPECT_TRUE(t.selected());
    EXPECT_EQ(t.letter().color(), style.selected.getTextColor());
    EXPECT_EQ(fillColour(t.overlay()), style.selected.getFill().color);
    EXPECT_DOUBLE_EQ(t.overlay().alpha(), 1);
    // The other tile of the old word was reset at the start of the new one.
    EXPECT_EQ(board().tile(2).overlay().alpha(), 0);
    EXPECT_EQ(board().tile(2).letter().color(), style.getTextColor());
}

TEST_F(TileTest, FeedbackWithoutSelectedTilesDoesNothing) {
    const auto& style = skin().classicGame.boardItem;
    makeBoard();
    deal();
    board().good();
    frames(100);
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(board().tile(i).overlay().alpha(), 0) << i;
        EXPECT_EQ(board().tile(i).letter().color(), style.getTextColor()) << i;
    }
    // A verdict clears the flags, so a second one finds nothing to change.
    trace({5, 6});
    board().good();
    // Tiles 5 and 6 are no longer selected here, so this call must leave the colours of the first
    // verdict in place.
    board().wrong();
    frames(100);
    EXPECT_EQ(fillColour(board().tile(5).overlay()), style.good.getFill().color);
    EXPECT_EQ(board().tile(6).letter().color(), style.good.getTextColor());
}

// The sizes a selected tile must reach under one skin. The second row expects the resting size and
// a scale of 1, which means no growth at all.
struct GrowRow {
    const char* skinName;
    double grownSquare, grownLetter;
};

TEST_F(TileTest, SelectionFadesAndGrowsOnlyWhereTheSkinScalesUp) {
    const std::vector<GrowRow> rows = {
        {"default", classic::Tile::kGrownSize, classic::Tile::kGrownLetterScale},
        {"classic", classic::Tile::kSize, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.skinName);
        skin().load(row.skinName);
        // Each row ends with the finger still down on tile 1. That touch is cancelled before its
        // board goes away, so the next row can begin a new one.
        engine->touches().cancel(engine->now_ms());
        root().clear();
        frames(engine::Engine::kFrameMs);
        makeBoard();
        deal();
        const auto& t = board().tile(2);
        // The trace starts on tile 1 and goes on to tile 2, which makes tile 2 the last of the
        // word. Moving back to tile 1 can then take it off again.
        touch(TouchPhase::began, tileCentre(1).x, tileCentre(1).y);
        touch(TouchPhase::moved, tileCentre(2).x, tileCentre(2).y);
        frames(engine::Engine::kFrameMs);
        EXPECT_GT(t.overlay().alpha(), 0) << "the frame after the touch shows the overlay";
        frames(100);
        EXPECT_DOUBLE_EQ(t.overlay().alpha(), 1);
        frames(100);
        EXPECT_DOUBLE_EQ(t.base().width(), row.grownSquare);
        EXPECT_DOUBLE_EQ(t.overlay().height(), row.grownSquare);
        EXPECT_DOUBLE_EQ(t.letter().scale_x(), row.grownLetter);

        touch(TouchPhase::moved, tileCentre(1).x, tileCentre(1).y);  // back: tile 2 leaves the word
        // No frame has run since the move, so the flag and the letter colour must change at once;
        // only the overlay and the size take time.
        EXPECT_FALSE(t.selected());
        EXPECT_EQ(t.letter().color(), skin().classicGame.boardItem.getTextColor());
        frames(200);
        EXPECT_GT(t.overlay().alpha(), 0) << "a 400 ms fade-out";
        EXPECT_LT(t.overlay().alpha(), 1);
        // 420 ms after the tile left the word, just past the end of the 400 ms fade-out; the
        // square and the letter must be back at their resting size too.
        frames(220);
        EXPECT_EQ(t.overlay().alpha(), 0);
        EXPECT_DOUBLE_EQ(t.base().width(), classic::Tile::kSize);
        EXPECT_DOUBLE_EQ(t.letter().scale_x(), 1);
    }
}

struct FontRow {
    const char* name;
    const char* skinName;
    bool bold;
    const char* fontFile;  // how the letter's font path ends
};

TEST_F(TileTest, LetterFontIsBoldOnlyWithTheSettingAndABoldSkinFont) {
    const std::vector<FontRow> rows = {
        {"regular by default", "default", false, "Roboto-Regular.ttf"},
        {"bold when asked and the skin has one", "default", true, "Roboto-Bold.ttf"},
        {"the skin has no bold font", "classic", true, "BebasNeue-Regular.ttf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        skin().load(row.skinName);
        // The skin and the setting are both in place before makeBoard() creates the tiles whose
        // fonts are checked.
        settings().setValue("global_bold", row.bold);
        root().clear();
        frames(engine::Engine::kFrameMs);
        makeBoard(true);
        const auto& t = board().tile(1);
        EXPECT_TRUE(t.letter().font_file().ends_with(row.fontFile)) << t.letter().font_file();
        EXPECT_EQ(t.letter().size(), classic::Tile::kLetterSize);
        // An assertion that stops the test, because the next line dereferences the pointer.
        ASSERT_NE(t.value(), nullptr);
        EXPECT_EQ(t.value()->font_file(), skin().classicGame.boardItem.getFont2());
    }
}

TEST_F(TileTest, ValuesFollowTheLetterAndItsColour) {
    const auto& style = skin().classicGame.boardItem;
    makeBoard(true);
    std::vector<std::string> letters = kLetters;
    // Index 15 is tile 16. A letter without points must give an empty value text, not a zero.
    letters[15] = "Q";  // no such Polish letter
    board().setBoard(letters);
    frames(500);
    EXPECT_EQ(*board().tile(5).value()->text(), "9");   // Ź
    EXPECT_EQ(*board().tile(9).value()->text(), "1");   // A
    EXPECT_EQ(*board().tile(16).value()->text(), "");   // Q
    EXPECT_DOUBLE_EQ(board().tile(5).value()->alpha(), 0.8);

    touch(TouchPhase::began, tileCentre(5).x, tileCentre(5).y);
    // The value takes the selected colour together with the letter, with no frame run in between.
    EXPECT_EQ(board().tile(5).value()->color(), style.selected.getTextColor());

    root().clear();
    frames(engine::Engine::kFrameMs);
    makeBoard(false);
    EXPECT_EQ(board().tile(5).value(), nullptr);
}

// An empty optional marks a text that is not in the table, which differs from a letter worth 0.
// The last row is a lone first byte of a two-byte UTF-8 letter such as Ł, so half a letter must
// not match either.
TEST(LettersPoints, TableAndOtherTexts) {
    const struct {
        const char* letter;
        std::optional<int> points;
    } rows[] = {
        {"A", 1}, {"Ą", 5}, {"Ć", 6}, {"Ł", 3}, {"Ń", 7}, {"Ó", 5}, {"Ś", 5}, {"Ź", 9}, {"Ż", 5}, {"Z", 1},
        {"Y", 2}, {"W", 1},
        // Not keys of the table: lower case, foreign letters, empty and longer texts.
        {"a", std::nullopt}, {"ź", std::nullopt}, {"Q", std::nullopt}, {"V", std::nullopt}, {"X", std::nullopt},
        {"", std::nullopt}, {"AB", std::nullopt}, {"\xC5", std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(letter_points(row.letter), row.points) << row.letter;
}

TEST_F(TileTest, WordLabelPillFitsTheTextAndHidesWhenEmpty) {
    const auto& style = skin().classicGame.textWord;
    auto& word = classic::Word::create(root());
    word.set_position(160, 230);
    EXPECT_FALSE(word.pill().visible());
    EXPECT_EQ(word.label().size(), classic::Word::kFontSize);
    EXPECT_EQ(word.label().color(), style.getTextColor());

    word.setText("ŹRÓDŁO");
    EXPECT_TRUE(word.pill().visible());
    // The pill is measured from the text: 12 points plus the skin's corner radius are added to its
    // width, and 4 points to its height.
    EXPECT_DOUBLE_EQ(word.pill().width(), word.label().width() + 12 + style.getRadius());
    EXPECT_DOUBLE_EQ(word.pill().height(), word.label().height() + 4);
    const double wide = word.pill().width();
    word.setText("ŹR");
    EXPECT_LT(word.pill().width(), wide);
    // Centred on the owner's point.
    EXPECT_NEAR(word.pill().world_bounds().centre().x, 160, 0.5);
    EXPECT_NEAR(word.label().world_bounds().centre().y, 230, 0.5);

    word.setText("");
    EXPECT_FALSE(word.pill().visible());
    EXPECT_EQ(word.getText(), "");
}

}  // namespace
}  // namespace wz::app::testing
