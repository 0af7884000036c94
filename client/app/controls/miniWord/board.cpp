/*
 * Takes typed letters into a grid of cells, judges a full row against the answer and shows the
 * result. Typing and deleting go through move_cursor, which repaints the cells the cursor leaves
 * and enters. A check judges the row, reports each letter to the listener and then opens the next
 * row unless the game is over. What a cell looks like depends on its own state and on row_ and
 * cursor_, so these must be up to date before paint is called.
 */
#include "client/app/controls/miniWord/board.h"

#include <algorithm>

#include "client/app/controls/miniFour/tileLook.h"
#include "client/app/controls/miniWord/letterMark.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "common/utf8.h"

namespace wz::app::miniWord {

std::array<LetterState, kWordLength> judge_guess(const std::vector<std::string>& guess, const std::string& word) {
    // The answer is split into whole characters, because a Polish letter takes more than one byte
    // and indexing the string would cut it.
    std::vector<std::string> answer;
    for (char32_t c : utf8::decode(word)) answer.push_back(utf8::encode(c));
    std::array<LetterState, kWordLength> states;
    for (int i = 0; i < kWordLength; ++i) {
        const std::string letter = i < static_cast<int>(guess.size()) ? guess[i] : std::string();
        if (letter.empty())
            states[i] = LetterState::absent;
        else if (i < static_cast<int>(answer.size()) && answer[i] == letter)
            states[i] = LetterState::inPlace;
        else if (std::find(answer.begin(), answer.end(), letter) != answer.end())
            states[i] = LetterState::elsewhere;
        else
            states[i] = LetterState::absent;
    }
    return states;
}

Board& Board::create(engine::Group& parent, double x, double y) {
    auto& board = parent.add<Board>();
    // The group's origin is its top left corner, so x moves left by half of 280: a centre of 160
    // puts the edge at 20.
    board.set_position(x - kWidth / 2, y);
    return board;
}

Board::Board() {
    set_name("board");
    const auto& item = skin().wordGame.boardItem;
    // Chosen once: a later change of `global_bold` shows on the next visit.
    const std::string font = miniFour::letter_font(item);
    for (int r = 1; r <= kTries; ++r) {
        for (int c = 1; c <= kWordLength; ++c) {
            Cell& cl = cell(r, c);
            // Tiles are placed by their centres: column 5 is at 4 * 57 + 26 = 254, which ends the
            // row at 280.
            const double cx = (c - 1) * kPitch + kCellSize / 2, cy = (r - 1) * kPitch + kCellSize / 2;
            auto& tile = add<engine::Group>();
            tile.set_position(cx, cy).set_name("cell" + std::to_string(r) + std::to_string(c));
            cl.shape = &tile.add<engine::RoundedRect>(kCellSize, kCellSize, item.getRadius());
            cl.label = &tile.add<engine::Text>("", font, kLetterSize);
            cl.label->set_name("letter" + std::to_string(r) + std::to_string(c));
            cl.mark = &tile.add<LetterMark>(kCellSize, kCellSize, item.getRadius(), kMarkSize);
        }
    }
    // Comes last because it writes to the labels, shapes and marks of every cell.
    reset();
}

int Board::setText(const std::string& letter) {
    if (cursor_ > kWordLength) return cursor_;
    Cell& cl = cell(row_, cursor_);
    cl.letter = letter;
    cl.label->set_text(letter);
    move_cursor(cursor_ + 1);
    return cursor_;
}

int Board::back() {
    if (cursor_ == 1) return cursor_;
    // The cursor moves first, so the cell to clear is the one it now stands on.
    move_cursor(cursor_ - 1);
    Cell& cl = cell(row_, cursor_);
    cl.letter.clear();
    cl.label->set_text("");
    return cursor_;
}

int Board::check(const std::string& word) {
    std::vector<std::string> guess;
    for (int c = 1; c <= kWordLength; ++c) guess.push_back(cell(row_, c).letter);
    const auto states = judge_guess(guess, word);
    // Set before painting, or the cell under the cursor would show the selected look instead of
    // its judged one.
    cursor_ = kWordLength + 1;  // a judged row has no cursor
    for (int c = 1; c <= kWordLength; ++c) {
        cell(row_, c).state = states[c - 1];
        paint(row_, c);
        if (listener_) listener_(guess[c - 1], c, states[c - 1]);
    }
    if (std::all_of(states.begin(), states.end(), [](LetterState s) { return s == LetterState::inPlace; }))
        return row_;
    if (row_ == kTries) return -1;
    ++row_;
    // The old cursor is past the row's end, so only the first cell of the new row is repainted.
    move_cursor(1);
    return 0;
}

void Board::reset() {
    for (int r = 1; r <= kTries; ++r) {
        for (int c = 1; c <= kWordLength; ++c) {
            Cell& cl = cell(r, c);
            cl.letter.clear();
            cl.label->set_text("");
            cl.state = LetterState::unjudged;
        }
    }
    row_ = 1;
    cursor_ = 1;
    // A second pass, since paint compares each cell with the row and cursor set just above.
    for (int r = 1; r <= kTries; ++r)
        for (int c = 1; c <= kWordLength; ++c) paint(r, c);
}

void Board::paint(int row, int column) {
    Cell& cl = cell(row, column);
    const auto& item = skin().wordGame.boardItem;
    const bool is_cursor = row == row_ && column == cursor_;
    // The cursor's look carries no mark, as LetterLook defaults to none.
    const LetterLook look = is_cursor ? LetterLook{item.selected.getFill(), item.selected.getTextColor()}
                                     : look_of(cl.state, item);
    cl.shape->set_fill(look.fill);
    cl.shape->set_name(std::string(state_name(cl.state)));
    cl.label->set_color(look.text);
    cl.mark->show(look.mark, look.text);
}

void Board::move_cursor(int column) {
    const int old = cursor_;
    // Changed before the old cell is painted, so that this cell loses the selected look.
    cursor_ = column;
    if (old <= kWordLength) paint(row_, old);
    if (cursor_ <= kWordLength) paint(row_, cursor_);
}

}  // namespace wz::app::miniWord
