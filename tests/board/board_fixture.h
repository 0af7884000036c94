#pragma once
// A game-like group with the letter board on the headless engine. Touches go
// through the engine's dispatcher at logical points, so only the 50 x 50
// touch cores of the tiles can start or extend a trace.
#include <memory>
#include <string>
#include <vector>

#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/tile.h"
#include "client/engine/geometry.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {

//  K  O  T  Y
//  Ź  Ż  Ł  Ą
//  A  B  C  D
//  E  F  G  H
inline const std::vector<std::string> kLetters = {"K", "O", "T", "Y", "Ź", "Ż", "Ł", "Ą",
                                                  "A", "B", "C", "D", "E", "F", "G", "H"};

// Centre of tile 1..16 on the full-size board, in logical points.
inline engine::Point tileCentre(int index) {
    const int column = (index - 1) % 4, row = (index - 1) / 4;
    return {classic::Board::kX + classic::Tile::kSize / 2 + column * classic::Board::kPitch,
            classic::Board::kY + classic::Tile::kSize / 2 + row * classic::Board::kPitch};
}

// The same tile on the board shrunk into the lower right quarter.
inline engine::Point shrunkTileCentre(int index) {
    const engine::Point full = tileCentre(index);
    const double s = classic::Board::kShrunkScale;
    return {classic::Board::kShrunkX + (full.x - classic::Board::kX) * s,
            classic::Board::kShrunkY + (full.y - classic::Board::kY) * s};
}

class BoardEngine : public AppHarness {
protected:
    // The 320 x 568 game group at the content origin, with the board in it.
    classic::Board& makeBoard(bool show_values = false) {
        auto& game = root().add<engine::Group>();
        game.set_name("game");
        board_ = &classic::Board::create(*engine, game, show_values);
        board_->setBoardEventListener([this](const classic::TraceEvent& e) { events.push_back(e.phase + ":" + e.value); });
        return *board_;
    }
    classic::Board& board() { return *board_; }
    void deal() {
        board_->setBoard(kLetters);
        frames(classic::Board::kFadeMs + 20);
    }
    // Traces the tiles one after another and lifts the finger on the last.
    void trace(const std::vector<int>& tiles) {
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const auto p = tileCentre(tiles[i]);
            touch(i == 0 ? engine::TouchPhase::began : engine::TouchPhase::moved, p.x, p.y);
        }
        const auto last = tileCentre(tiles.back());
        touch(engine::TouchPhase::ended, last.x, last.y);
    }
    std::vector<int> selectedTiles() {
        std::vector<int> out;
        for (int i = 1; i <= 16; ++i)
            if (board_->tile(i).selected()) out.push_back(i);
        return out;
    }

    std::vector<std::string> events;

private:
    classic::Board* board_ = nullptr;
};

}  // namespace wz::app::testing
