/*
 * Turns touches on sixteen tiles into a traced word and reports it to one listener. Tile touches
 * arrive in on_tile_touch, which starts a trace, passes further tiles to extend_or_backtrack, or
 * ends it through touchEnd; each change goes out through send with the word read from `trace_`.
 * The board starts locked and invisible, and setBoard is what unlocks it and fades it in. resize
 * locks it again until the next setBoard.
 */
#include "client/app/controls/classic/board.h"

#include <algorithm>
#include <cstdlib>

#include "client/app/appServices.h"
#include "client/app/controls/classic/pathMarks.h"
#include "client/app/controls/classic/tile.h"
#include "client/app/controls/classic/wordPath.h"
#include "client/app/helpers/skin.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"

namespace wz::app::classic {
namespace {

// True when neither the column nor the row differs by more than one: (1,1) and (2,2) touch, (1,1)
// and (3,1) do not. A tile also counts as adjacent to itself, so the caller rules out tiles
// already in the trace first.
bool adjacent(const Tile& a, const Tile& b) {
    return std::abs(a.pozX() - b.pozX()) <= 1 && std::abs(a.pozY() - b.pozY()) <= 1;
}

}  // namespace

Board& Board::create(engine::Engine& engine, engine::Group& parent, bool show_values) {
    return parent.add<Board>(engine, show_values);
}

Board::Board(engine::Engine& engine, bool show_values) : engine_(engine) {
    set_name("board");
    set_position(kX, kY);
    set_alpha(0);
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            auto& tile = add<Tile>(engine_, column, row, show_values);
            // Tiles are placed by their centres: column 3 lies at 2 * 75 + 35 = 185, and column 4
            // at 260, so its right edge meets the board's 295.
            tile.set_position((column - 1) * kPitch + Tile::kSize / 2, (row - 1) * kPitch + Tile::kSize / 2);
            tile.set_touch_listener([this](const TileTouch& touch) { return on_tile_touch(touch); });
            tiles_.push_back(&tile);
        }
    }
    // Added after the tiles so that the marks are drawn over them.
    path_ = &add<PathMarks>();
}

void Board::setBoardEventListener(std::function<void(const TraceEvent&)> listener) {
    listener_ = std::move(listener);
}

void Board::setBoard(const std::vector<std::string>& letters) {
    if (letters.size() != tiles_.size()) {
        engine::console_line("Board refused: " + std::to_string(letters.size()) + " letters instead of 16");
        return;
    }
    // The old word must not run on over the new letters.
    touchEnd();
    engine::Engine& e = engine_;
    if (shrunk_) {
        // A shrink still running would go on moving the board after the reset, so it is cancelled
        // before position and scale are restored.
        e.tweens().cancel(move_);
        set_position(kX, kY);
        set_scale(1);
        shrunk_ = false;
    }
    path_->clear();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->reset();
        tiles_[i]->setLetter(letters[i]);
    }
    locked_ = false;
    e.tweens().cancel(fade_);
    fade_ = e.tween(*this, engine::TweenTargets().fade_to(1), engine::TweenOptions::over(kFadeMs));
}

void Board::resize() {
    // A repeated call does nothing until setBoard clears the flag.
    if (shrunk_) return;
    // Ends the trace while its word is still whole, so the listener gets "ended" before the board
    // locks.
    touchEnd();
    locked_ = true;
    shrunk_ = true;
    move_ = engine_.tween(*this, engine::TweenTargets().move_to(kShrunkX, kShrunkY).scale_to(kShrunkScale),
                          engine::TweenOptions::over(kShrinkMs));
}

void Board::touchEnd() {
    // Makes repeated calls harmless: when both a tile and the owner report the same lift, only the
    // first sends "ended".
    if (!active_) return;
    // Inactive before the listener runs, so that a listener that ends the
    // round (resize) does not send the word twice.
    active_ = false;
    send("ended");
}

void Board::good() { each_selected(&Tile::setGood); }
void Board::found() { each_selected(&Tile::setFound); }
void Board::wrong() { each_selected(&Tile::setWrong); }

void Board::hide() {
    engine_.tweens().cancel(fade_);
    fade_ = engine_.tween(*this, engine::TweenTargets().fade_to(0), engine::TweenOptions::over(kFadeMs));
}

void Board::showPath(const std::string& word, bool found) {
    std::vector<std::string> letters;
    for (const Tile* t : tiles_) letters.push_back(t->getLetter());
    std::vector<engine::Point> centres;
    // The indices count from 1, as tile() expects; an empty result means there is no path to
    // light.
    for (int index : findWordPath(letters, word)) {
        const Tile& t = tile(index);
        centres.push_back({t.x(), t.y()});
    }
    if (centres.empty()) {
        path_->clear();
        return;
    }
    const auto& look = skin().classicGame;
    path_->show(centres, found ? look.textWords.found.getTextColor() : look.boardItem.selected.getFill().color);
}

void Board::clearPath() { path_->clear(); }

// Throws std::out_of_range outside 1..16; index 0 becomes a huge unsigned value and is caught by
// at() too.
Tile& Board::tile(int index) { return *tiles_.at(static_cast<std::size_t>(index - 1)); }

bool Board::on_tile_touch(const TileTouch& touch) {
    // A locked board still consumes the touch.
    if (locked_) return true;
    switch (touch.phase) {
        case engine::TouchPhase::began:
        // Handled like `began`, so a trace can also start when a finger slides onto a tile from
        // outside.
        case engine::TouchPhase::moved:
            if (!active_) {
                trace_ = {&touch.target};
                active_ = true;
                // Clears what the previous word left on the tiles before the first one is
                // selected.
                for (Tile* t : tiles_) t->reset();
                touch.target.setSelected();
                send("began");
            } else {
                extend_or_backtrack(touch.target);
            }
            break;
        default:
            touchEnd();
            break;
    }
    return true;
}

void Board::extend_or_backtrack(Tile& tile) {
    // Membership of the trace, not the tile's flag, decides: feedback given
    // during a trace clears the flags, and no tile may be used twice.
    if (std::find(trace_.begin(), trace_.end(), &tile) == trace_.end()) {
        // A tile that is not a neighbour is ignored and the trace stays as it is, so the finger
        // can come back and carry on.
        if (!adjacent(*trace_.back(), tile)) return;
        trace_.push_back(&tile);
        if (!tile.selected()) tile.setSelected();
        // With A, B, C traced, going back to B drops C and reports "AB"; touching A or C changes
        // nothing.
        send("changed");
    } else if (trace_.size() > 1 && trace_[trace_.size() - 2] == &tile) {
        Tile& last = *trace_.back();
        trace_.pop_back();
        // Called on a selected tile to take the selection back; skipped when feedback has already
        // cleared the flag.
        if (last.selected()) last.setSelected();
        send("changed");
    }
}

void Board::send(const char* phase) {
    if (!listener_) return;
    auto listener = listener_;  // the listener may replace itself
    listener(TraceEvent{phase, word()});
}

std::string Board::word() const {
    std::string w;
    // `trace_` is kept after the trace ends, which lets touchEnd send the whole word although
    // `active_` is already false.
    for (const Tile* t : trace_) w += t->getLetter();
    return w;
}

void Board::each_selected(void (Tile::*feedback)()) {
    for (Tile* t : tiles_)
        if (t->selected()) (t->*feedback)();
}

}  // namespace wz::app::classic
