// Word paths in the answers stage of both modes: a tap on a word of the list
// of all words lights its path on the shrunk board; the stage's end takes it
// away; a tap during play lights nothing.
#include <gtest/gtest.h>

#include "client/app/controls/classic/pathMarks.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/classic/words.h"
#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "client/engine/widgets/scroll_view.h"
#include "tests/rounds/board_fixture.h"

namespace wz::app::testing {
namespace {

using nlohmann::json;

struct Mode {
    const char* scene;
    const char* board_piece;
    std::function<json()> board;
    const char* answers_piece;
    json answers;  // KOT found in play, KOTY and ŻÓŁW missed
    const char* results_piece;
};

class AnswersPathTest : public BoardTest {
protected:
    classic::Timer& timer() { return *find_node<classic::Timer>(view(), "timer"); }
    classic::Words& words() { return *find_node<classic::Words>(view(), "words"); }
    engine::Point row(const engine::ScrollView& list, const std::string& word) {
        engine::Node* text = find_text(const_cast<engine::ScrollView&>(list).content(), word);
        EXPECT_NE(text, nullptr) << word;
        return text ? text->world_bounds().centre() : engine::Point{};
    }
    // Where path-1, path-2 ... sit, as far as they go, and whether each is on the tile given.
    void expect_path(const std::vector<int>& tiles, const std::string& what) {
        std::size_t n = 0;
        while (auto* step = find_named(board(), "path-" + std::to_string(n + 1))) {
            ASSERT_LT(n, tiles.size()) << what << ": more steps than tiles";
            const auto at = step->world_bounds().centre(), tile = tile_centre(tiles[n]);
            EXPECT_NEAR(at.x, tile.x, 0.01) << what << " step " << n + 1;
            EXPECT_NEAR(at.y, tile.y, 0.01) << what << " step " << n + 1;
            ++n;
        }
        EXPECT_EQ(n, tiles.size()) << what;
    }
    engine::Color path_colour() { return find_node<engine::Circle>(board().path(), "circle")->fill().color; }
};

TEST_F(AnswersPathTest, TappedWordLightsItsPathUntilTheStageEnds) {
    const Mode modes[] = {
        {classic::kGameScene, "/api/board", [] { return classic_board(15'000); }, "/api/answers",
         {{"Time", 10'000}, {"Answers", {{{"Word", "KOT"}}, {{"Word", "KOTY"}}, {{"Word", "ŻÓŁW"}}}}},
         "/api/results"},
        {royale::kGameScene, "game/joinplayer", [] { return royale_board(15'000); }, "game/answers",
         {{"time", 10'000},
          {"answers",
           {{{"word", "KOT"}, {"found", true}}, {{"word", "KOTY"}, {"found", false}}, {{"word", "ŻÓŁW"}, {"found", false}}}}},
         "game/results"},
    };
    const auto& look = skin().classicGame;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.scene);
        start(platform::device_profile("phone-notch").value());
        settings().session.updateToken("token-1", "jwt-1", 30 * 24 * 3600, "7");
        serve(m.board_piece, 200, m.board());
        serve(m.answers_piece, 200, m.answers);
        serve("dictionary", 200, {{"word", "KOTY"}, {"meanings", {"kot w liczbie mnogiej"}}});
        serve_hang(m.results_piece);
        open(m.scene, {{"force", true}});

        trace({1, 2, 3});
        tap(row(words().found_list(), "KOT"));
        frames(100);
        EXPECT_TRUE(board().path().empty()) << "a tap during play lights nothing";
        EXPECT_EQ(sent("dictionary"), 0);

        seconds(16);
        frames(classic::Board::kShrinkMs + 100);
        ASSERT_EQ(timer().getCurrrentStage(), classic::Stage::answers);
        tap(row(words().all_list(), "KOT"));
        expect_path({1, 2, 3}, "KOT");
        EXPECT_EQ(path_colour(), look.textWords.found.getTextColor()) << "found";

        tap(row(words().all_list(), "ŻÓŁW"));
        expect_path({5, 6, 7, 8}, "ŻÓŁW replaces KOT");
        EXPECT_EQ(path_colour(), look.boardItem.selected.getFill().color) << "missed";

        // Up to the stage's end, then a tap on the list while it fades out.
        for (int i = 0; i < 200 && sent(m.results_piece) == 0; ++i) frames(100);
        ASSERT_EQ(sent(m.results_piece), 1) << "the answers stage is over";
        EXPECT_TRUE(board().path().empty()) << "the stage's end clears it";
        ASSERT_GT(words().all_list().alpha(), 0.5);
        tap(row(words().all_list(), "KOT"));
        EXPECT_TRUE(board().path().empty()) << "a tap on the list fading out lights nothing";
    }
    EXPECT_EQ(sent("dictionary"), 3) << "in royale each tap in the stage still asks for the meaning";
}

}  // namespace
}  // namespace wz::app::testing
