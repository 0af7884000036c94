/*
 * Builds the four-tile pad and turns one finger's path into letter events for the listener. Each
 * tile stacks a background, a highlight, a letter and an invisible sensor; a touch on a sensor
 * starts a swipe, later moves are matched to tiles by position, and lifting or cancelling clears
 * the highlights and reports the end. The selecting and locked flags decide which touches count,
 * and each tile's selected flag keeps it from being taken twice.
 */
#include "client/app/controls/miniFour/letters.h"

#include <algorithm>
#include <numeric>

#include "client/app/appServices.h"
#include "client/app/controls/miniFour/tileLook.h"
#include "client/app/helpers/random.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/screen_layout.h"
#include "client/engine/text.h"
#include "common/utf8.h"

namespace wz::app::miniFour {
namespace {

constexpr double kLetterSize = 45;

// Tile centres relative to the pad's top centre.
engine::Point tile_centre(int tile) {
    // Even tiles lie 55 points left of the middle, odd ones 55 right; the centres are 51 points
    // down in the top row and 161 in the bottom one.
    const double dx = (tile % 2 == 0 ? -0.5 : 0.5) * Letters::kTileStep;
    const double dy = Letters::kTileSize / 2 + (tile < 2 ? 0 : Letters::kTileStep);
    return {engine::kContentWidth / 2 + dx, dy};
}

}  // namespace

Letters& Letters::create(engine::Engine& engine, engine::Group& parent, double y, Listener listener) {
    return parent.add<Letters>(engine, y, std::move(listener));
}

Letters::Letters(engine::Engine& engine, double y, Listener listener)
    : engine_(engine), listener_(std::move(listener)) {
    set_name("letters");
    set_position(0, y);
    const auto& style = skin().fourGame.boardItem;
    const std::string font = letter_font(skin().fourGame.boardItem);
    for (int i = 0; i < 4; ++i) {
        const auto c = tile_centre(i);
        auto& back = add<engine::RoundedRect>(kTileSize, kTileSize, style.getRadius());
        back.set_fill(style.getFill());
        back.set_position(c.x, c.y).set_name("tile" + std::to_string(i));

        Tile& t = tiles_[i];
        t.overlay = &add<engine::RoundedRect>(kTileSize, kTileSize, style.getRadius());
        t.overlay->set_fill(style.selected.getFill());
        t.overlay->set_position(c.x, c.y).set_alpha(0);
        t.overlay->set_name("tileSelected" + std::to_string(i));

        t.label = &add<engine::Text>("", font, kLetterSize);
        t.label->set_color(style.getTextColor());
        t.label->set_position(c.x, c.y).set_name("tileLetter" + std::to_string(i));

        t.sensor = &add<engine::Rect>(kSensorSize, kSensorSize);
        // Alpha 0 hides the sensor, so it has to be made hit-testable explicitly to receive
        // touches.
        t.sensor->set_position(c.x, c.y).set_alpha(0).set_hit_test_invisible(true);
        t.sensor->set_name("tileSensor" + std::to_string(i));
        t.sensor->on_touch([this, i](engine::TouchEvent& e) { return on_touch_event(e, i); });
    }
}

const std::string& Letters::letter(int tile) const { return tiles_.at(tile).letter; }

engine::Point Letters::centre() const { return {engine::kContentWidth / 2, y() + kHeight / 2}; }

void Letters::setWord(const std::string& word) {
    // Decoded into code points, since a Polish letter takes more than one byte in UTF-8.
    const auto letters = utf8::decode(word);
    std::array<int, 4> order;
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random_engine());
    for (int i = 0; i < 4; ++i) {
        // An order of 2, 0, 3, 1 puts the first letter bottom left and the second top left. A
        // shorter word leaves blank tiles, and letters past the fourth are ignored.
        Tile& t = tiles_[order[i]];
        t.letter = i < static_cast<int>(letters.size()) ? utf8::encode(letters[i]) : std::string();
        t.label->set_text(t.letter);
    }
}

// Sensors of 82 points at steps of 110 leave gaps of 28, so at most one holds the point; -1 means
// none does.
int Letters::tile_at(double x, double y) const {
    for (int i = 0; i < 4; ++i)
        if (tiles_[i].sensor->contains({x, y})) return i;
    return -1;
}

bool Letters::on_touch_event(engine::TouchEvent& event, int tile) {
    if (locked_) return false;
    switch (event.phase) {
        case engine::TouchPhase::began: {
            engine_.touches().set_focus(tiles_[tile].sensor);
            selecting_ = true;
            // The tile is marked before the listener hears of it, so a listener that locks the pad
            // in answer clears this tile too.
            select(tile);
            if (listener_) listener_({"began", tiles_[tile].letter});
            return true;
        }
        case engine::TouchPhase::moved: {
            // A finger still down after lock and unlock has no swipe any more; its moves are
            // swallowed until a new touch begins.
            if (!selecting_) return true;
            // The focus brings every move here; the finger may be over another tile or none.
            const int under = tile_at(event.x, event.y);
            if (under < 0 || tiles_[under].selected) return true;
            select(under);
            if (listener_) listener_({"changed", tiles_[under].letter});
            return true;
        }
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled:
            touchEnded();
            return true;
    }
    return false;
}

void Letters::touchEnded() {
    if (!selecting_) return;
    // Cleared before the listener runs, so a nested call to touchEnded cannot report the end
    // twice.
    selecting_ = false;
    unselect_all();
    if (listener_) listener_({"ended", {}});
}

void Letters::lock() {
    locked_ = true;
    selecting_ = false;
    unselect_all();
    set_alpha(0.5);
}

void Letters::unlock() {
    locked_ = false;
    set_alpha(1);
}

void Letters::select(int tile) {
    sounds().playSelectGfx();
    Tile& t = tiles_[tile];
    t.selected = true;
    t.label->set_color(skin().fourGame.boardItem.selected.getTextColor());
    fadeTo(engine_, *t.overlay, t.fade, 1, kSelectMs);
}

void Letters::unselect_all() {
    const auto colour = skin().fourGame.boardItem.getTextColor();
    for (Tile& t : tiles_) {
        // Tiles outside the swipe keep their state, and no needless fade is started for them.
        if (!t.selected) continue;
        t.selected = false;
        t.label->set_color(colour);
        fadeTo(engine_, *t.overlay, t.fade, 0, kUnselectMs);
    }
}

}  // namespace wz::app::miniFour
