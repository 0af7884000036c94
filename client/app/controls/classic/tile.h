#pragma once
// `tile`: one letter square of the board. A base square in the normal look,
// an overlay of the same size that fades in and out with the state colour
// (selected, good, found, wrong), the letter and, on boards that show them,
// the letter's value in the top right corner.
//
// Only the central 50 x 50 points take touches, so that a finger moving
// diagonally past a corner does not enter the neighbouring tile; every touch
// there goes to the tile's listener (the board).
#include <functional>
#include <string>

#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Rect;
class RoundedRect;
class Text;
struct TweenOptions;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

class Tile;

// What a tile hands to its listener for every touch on its touch core.
struct TileTouch {
    std::string name = "tile";
    engine::TouchPhase phase = engine::TouchPhase::began;
    Tile& target;
};

class Tile : public engine::Group {
public:
    static constexpr double kSize = 70, kGrownSize = 72, kTouchSize = 50;
    static constexpr double kLetterSize = 36, kValueSize = 15;
    static constexpr double kGrownLetterScale = 1.15;
    static constexpr std::int64_t kSelectFadeInMs = 100, kSelectFadeOutMs = 400;
    static constexpr std::int64_t kFeedbackFadeInMs = 200, kFeedbackPauseMs = 100, kFeedbackFadeOutMs = 300;
    static constexpr std::int64_t kColourReturnMs = 250;  // after the feedback's fade-in
    static constexpr std::int64_t kGrowMs = 200, kShrinkMs = 300;

    // The tile's (0, 0) is its centre. Column and row count from 1.
    Tile(engine::Engine& engine, int pozX, int pozY, bool show_value);
    std::string_view type_name() const override { return "tile"; }

    // Sets the letter and, when values are shown, its value.
    void setLetter(const std::string& letter);
    const std::string& getLetter() const;
    // Normal look at once: no animation, no pending colour change.
    void reset();
    // Toggles the selected look.
    void setSelected();
    void setGood();
    void setFound();
    void setWrong();

    bool selected() const { return selected_; }
    int pozX() const { return poz_x_; }
    int pozY() const { return poz_y_; }

    void set_touch_listener(std::function<bool(const TileTouch&)> listener) { listener_ = std::move(listener); }

    const engine::RoundedRect& base() const { return *base_; }
    const engine::RoundedRect& overlay() const { return *overlay_; }
    const engine::Text& letter() const { return *letter_; }
    // Nothing on tiles that show no value.
    const engine::Text* value() const { return value_; }
    const engine::Rect& touch_core() const { return *core_; }

private:
    engine::Engine& engine_;
    enum class Look { normal, selected, good, found, wrong };
    void feedback(Look look);
    void set_letter_colour(Look look);
    void fade_overlay(double to, engine::TweenOptions options);
    void resize(bool grown);
    void apply_size(double grown);
    void stop_animations();

    int poz_x_, poz_y_;
    bool selected_ = false;
    engine::RoundedRect* base_ = nullptr;
    engine::RoundedRect* overlay_ = nullptr;
    engine::Text* letter_ = nullptr;
    engine::Text* value_ = nullptr;
    engine::Rect* core_ = nullptr;
    std::function<bool(const TileTouch&)> listener_;
    double grown_ = 0;  // 0 normal size, 1 grown
    engine::Handle fade_, size_, colour_return_;
};

}  // namespace wz::app::classic
