// Finding a word's path on the board, and lighting it over the shrunk board:
// the numbered steps sit on the path's tiles, in the colour of a found or a
// missed word, and the next word replaces them.
#include <gtest/gtest.h>

#include "client/app/controls/classic/pathMarks.h"
#include "client/app/controls/classic/wordPath.h"
#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "tests/board/board_fixture.h"

namespace wz::app::testing {
namespace {

TEST(WordPath, FirstPathInReadingOrder) {
    //  K  O  K  X        A  B  X  X
    //  O  T  X  X        X  X  X  X
    //  X  X  X  X        X  X  A  B
    //  X  X  X  X        X  X  X  C
    const std::vector<std::string> twice = {"K", "O", "K", "X", "O", "T", "X", "X",
                                            "X", "X", "X", "X", "X", "X", "X", "X"};
    const std::vector<std::string> dead_end = {"A", "B", "X", "X", "X", "X", "X", "X",
                                               "X", "X", "A", "B", "X", "X", "X", "C"};
    const struct {
        const char* name;
        const std::vector<std::string>& letters;
        std::string word;
        std::vector<int> path;
    } rows[] = {
        {"along a row", kLetters, "KOT", {1, 2, 3}},
        {"several paths: the first start, then the first neighbour", twice, "KOT", {1, 2, 6}},
        {"the first start leads nowhere", dead_end, "ABC", {11, 12, 16}},
        {"Polish letters, compared in upper case", kLetters, "źżłą", {5, 6, 7, 8}},
        {"diagonals both ways", kLetters, "KŻCH", {1, 6, 11, 16}},
        {"", kLetters, "YŁB", {4, 7, 10}},
        {"back and down", kLetters, "ŁŻA", {7, 6, 9}},
        {"not on the board", kLetters, "KOTA", {}},
        {"no tile twice", twice, "TOT", {}},
        {"no step from a row's end to the next row's start", kLetters, "YŹ", {}},
        {"nothing for an empty word", kLetters, "", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(classic::findWordPath(r.letters, r.word), r.path) << r.name << " " << r.word;
}

class PathMarksTest : public BoardEngine {
protected:
    void SetUp() override {
        BoardEngine::SetUp();
        makeBoard();
        deal();
        board().resize();
        frames(classic::Board::kShrinkMs + 20);
    }
    // Centres of path-1, path-2 ... as far as they go.
    std::vector<engine::Point> steps() {
        std::vector<engine::Point> out;
        while (auto* step = find_named(board(), "path-" + std::to_string(out.size() + 1)))
            out.push_back(step->world_bounds().centre());
        return out;
    }
    engine::Color colour() { return find_node<engine::Circle>(board().path(), "circle")->fill().color; }
};

TEST_F(PathMarksTest, StepsSitOnTheTilesAndTheNextWordReplacesThem) {
    const auto& look = skin().classicGame;
    const struct {
        const char* word;
        bool found;
        std::vector<int> tiles;
        engine::Color colour;
    } rows[] = {
        {"KOTY", true, {1, 2, 3, 4}, look.textWords.found.getTextColor()},
        {"ŁŻA", false, {7, 6, 9}, look.boardItem.selected.getFill().color},
        {"ŁŻA", false, {7, 6, 9}, look.boardItem.selected.getFill().color},  // a second tap shows it again
        {"KOTA", false, {}, {}},
    };
    for (const auto& r : rows) {
        board().showPath(r.word, r.found);
        const auto at = steps();
        ASSERT_EQ(at.size(), r.tiles.size()) << r.word;
        for (std::size_t i = 0; i < at.size(); ++i) {
            EXPECT_NEAR(at[i].x, shrunkTileCentre(r.tiles[i]).x, 0.01) << r.word << " step " << i + 1;
            EXPECT_NEAR(at[i].y, shrunkTileCentre(r.tiles[i]).y, 0.01) << r.word << " step " << i + 1;
        }
        if (!r.tiles.empty()) {
            EXPECT_EQ(colour(), r.colour) << r.word;
        }
    }
    EXPECT_TRUE(board().path().empty()) << "a word not on the board lights nothing";

    board().showPath("KOT", true);
    board().clearPath();
    EXPECT_TRUE(board().path().empty());
    board().showPath("KOT", true);
    board().setBoard(kLetters);
    EXPECT_TRUE(board().path().empty()) << "a new board starts without a path";
}

TEST(PathMarks, HaloStandsOutFromThePathColour) {
    const engine::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    EXPECT_EQ(classic::contrasting({1, 0.78f, 0.44f, 1}), black) << "light orange";
    EXPECT_EQ(classic::contrasting({0.98f, 0.94f, 0.91f, 1}), black) << "near white";
    EXPECT_EQ(classic::contrasting({0.48f, 0.17f, 0.75f, 1}), white) << "purple";
    EXPECT_EQ(classic::contrasting({0.10f, 0.25f, 0.41f, 1}), white) << "dark blue";
}

}  // namespace
}  // namespace wz::app::testing
