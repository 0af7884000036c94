#pragma once
// `letters`: the Mini Four letter pad, four tiles in a 2 x 2 square over which
// the player slides a finger to spell a word.
//
// Tiles are numbered 0 top left, 1 top right, 2 bottom left, 3 bottom right.
// Only the central 82 x 82 points of a tile react, so a finger between tiles
// touches none. A swipe starts only on a tile; the pad then holds the touch
// focus, so the finger may cross the gaps and leave the pad, and the swipe
// ends wherever it lifts. A tile is taken once per swipe, so an entry has at
// most four letters.
#include <array>
#include <functional>
#include <string>

#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Rect;
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::miniFour {

struct LetterEvent {
    std::string phase;   // "began", "changed", "ended"
    std::string letter;  // empty for "ended"
};

class Letters : public engine::Group {
public:
    static constexpr double kTileSize = 102, kTileStep = 110, kSensorSize = 82;
    static constexpr double kHeight = kTileStep + kTileSize;
    static constexpr std::int64_t kSelectMs = 100, kUnselectMs = 200;

    using Listener = std::function<void(const LetterEvent&)>;

    // The pad centred on the 320-point screen with its top at y.
    static Letters& create(engine::Engine& engine, engine::Group& parent, double y, Listener listener);
    Letters(engine::Engine& engine, double y, Listener listener);
    std::string_view type_name() const override { return "letters"; }

    // The word's four letters on the tiles in one of the 24 orders, drawn
    // uniformly (its own order included).
    void setWord(const std::string& word);
    // Ends a swipe in progress as if its touch had ended on a tile.
    void touchEnded();
    // Refuses input and drops a swipe in progress without reporting it.
    void lock();
    void unlock();

    bool selecting() const { return selecting_; }
    bool locked() const { return locked_; }
    const std::string& letter(int tile) const;
    bool selected(int tile) const { return tiles_.at(tile).selected; }
    // The square of a tile that reacts to touch.
    const engine::Rect& sensor(int tile) const { return *tiles_.at(tile).sensor; }
    // Centre of the pad, in the parent's coordinates.
    engine::Point centre() const;

private:
    engine::Engine& engine_;
    struct Tile {
        std::string letter;
        bool selected = false;
        engine::RoundedRect* overlay = nullptr;
        engine::Text* label = nullptr;
        engine::Rect* sensor = nullptr;
        engine::Handle fade;
    };

    bool on_touch_event(engine::TouchEvent& event, int tile);
    int tile_at(double x, double y) const;
    void select(int tile);
    void unselect_all();

    Listener listener_;
    std::array<Tile, 4> tiles_;
    bool selecting_ = false, locked_ = false;
};

}  // namespace wz::app::miniFour
