#pragma once
// `board`: six rows of five letter cells in which the guesses are typed and
// judged. The board keeps the current row (1-6) and the cursor (1-6 within
// the row; 6 means the row is full and no cell is the cursor).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "client/app/controls/miniWord/letterLook.h"
#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::app::miniWord {

class LetterMark;

inline constexpr int kWordLength = 5, kTries = 6;

// Each letter of the guess on its own: in its place, elsewhere in the word
// (however often it occurs in the guess or in the word), or absent. Letters
// are UTF-8 characters compared exactly; a missing one counts as absent.
std::array<LetterState, kWordLength> judge_guess(const std::vector<std::string>& guess, const std::string& word);

class Board : public engine::Group {
public:
    static constexpr double kCellSize = 52, kPitch = 57, kLetterSize = 24, kMarkSize = 16;
    static constexpr double kWidth = kPitch * (kWordLength - 1) + kCellSize;  // 280
    static constexpr double kHeight = kPitch * (kTries - 1) + kCellSize;      // 337
    // Letter, position 1-5 and its state, for every position of a judged row.
    using CheckListener = std::function<void(const std::string& letter, int position, LetterState state)>;

    // Adds the board to `parent` with its top centre at (x, y).
    static Board& create(engine::Group& parent, double x, double y);
    Board();
    std::string_view type_name() const override { return "miniWordBoard"; }

    // Returns the new cursor; 6 and no change when the row is full.
    int setText(const std::string& letter);
    // Clears the letter before the cursor; returns the new cursor.
    int back();
    // The try's number when solved, 0 when the next row is ready, -1 after a
    // wrong sixth try (the board stays on it until reset).
    int check(const std::string& word);
    void reset();
    void setCheckListener(CheckListener listener) { listener_ = std::move(listener); }

    int row() const { return row_; }
    int cursor() const { return cursor_; }
    // Row and column from 1.
    const std::string& letter_at(int row, int column) const { return cell(row, column).letter; }
    LetterState state_at(int row, int column) const { return cell(row, column).state; }
    // The tile: named after its judged state ("right", "elsewhere", "absent").
    const engine::RoundedRect& cell_shape(int row, int column) const { return *cell(row, column).shape; }
    const LetterMark& cell_mark(int row, int column) const { return *cell(row, column).mark; }

private:
    struct Cell {
        std::string letter;
        LetterState state = LetterState::unjudged;
        engine::RoundedRect* shape = nullptr;
        engine::Text* label = nullptr;
        LetterMark* mark = nullptr;
    };
    Cell& cell(int row, int column) { return cells_.at((row - 1) * kWordLength + column - 1); }
    const Cell& cell(int row, int column) const { return cells_.at((row - 1) * kWordLength + column - 1); }
    void paint(int row, int column);
    void move_cursor(int column);

    std::array<Cell, kWordLength * kTries> cells_;
    int row_ = 1, cursor_ = 1;
    CheckListener listener_;
};

}  // namespace wz::app::miniWord
