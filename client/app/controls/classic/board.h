#pragma once
// `board`: the 4 x 4 letter tiles of Classic and Battle Royale rounds, over
// which the player traces a word with one finger. The board reports the
// word as it grows ("began", "changed") and when the finger lifts ("ended")
// and shows the owner's verdict on the traced tiles; it knows nothing of
// scores or servers.
//
// A trace runs through neighbouring tiles (diagonals count), uses a tile at
// most once, and shortens by one step when the finger goes back onto the
// tile before the last. Releases outside every tile's touch core do not
// reach the board: the owner calls touchEnd when its view sees a touch end.
#include <functional>
#include <string>
#include <vector>

#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

class PathMarks;
class Tile;
struct TileTouch;

struct TraceEvent {
    std::string phase;  // "began" | "changed" | "ended"
    std::string value;  // the trace's letters in trace order
};

class Board : public engine::Group {
public:
    static constexpr double kSize = 295;
    static constexpr double kPitch = 75;  // 70-point tiles, 5-point gaps
    static constexpr double kX = 12, kY = 261;
    static constexpr double kShrunkX = 159, kShrunkY = 408, kShrunkScale = 0.5;
    static constexpr std::int64_t kFadeMs = 500, kShrinkMs = 1500;

    // Placed with its top-left corner at (12, 261) of the parent (the 320 x 568 game group);
    // created invisible and locked.
    static Board& create(engine::Engine& engine, engine::Group& parent, bool show_values = false);
    Board(engine::Engine& engine, bool show_values);
    std::string_view type_name() const override { return "board"; }

    void setBoardEventListener(std::function<void(const TraceEvent&)> listener);
    // 16 letters in index order. Any other count is refused: the board stays
    // as it was and one console line names the count.
    void setBoard(const std::vector<std::string>& letters);
    // Shrinks to half into the lower right quarter, locks, and ends a trace.
    void resize();
    // Sends "ended" with the whole word when a trace is active.
    void touchEnd();
    // Feedback on every selected tile.
    void good();
    void found();
    void wrong();
    void hide();
    // Lights the word's path over the tiles (found: in the found colour,
    // otherwise in a neutral accent), replacing any path lit before; a word
    // the board does not hold lights nothing.
    void showPath(const std::string& word, bool found);
    void clearPath();

    bool locked() const { return locked_; }
    bool shrunk() const { return shrunk_; }
    bool tracing() const { return active_; }
    // 1..16, row by row from the top left.
    Tile& tile(int index);
    const PathMarks& path() const { return *path_; }

private:
    engine::Engine& engine_;
    bool on_tile_touch(const TileTouch& touch);
    void extend_or_backtrack(Tile& tile);
    void send(const char* phase);
    std::string word() const;
    void each_selected(void (Tile::*feedback)());

    std::vector<Tile*> tiles_;
    std::vector<Tile*> trace_;
    PathMarks* path_ = nullptr;
    bool active_ = false, locked_ = true, shrunk_ = false;
    std::function<void(const TraceEvent&)> listener_;
    engine::Handle fade_, move_;
};

}  // namespace wz::app::classic
