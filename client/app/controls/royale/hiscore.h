#pragma once
// `hiscore`: the personal-best badge beside the logo, a crown and the best
// score. It waits 20 points beyond the screen's right edge until the first
// show() slides it in; update() with a better round slides it out, changes
// the number and slides it back. It only shows the best: the setting
// `high_score` is the scene's to keep, since layouts without the badge need
// it too.
//
// Origin: the bottom left of the crown, which rests at (rest_x, bottom_y).
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Image;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::royale {

class Hiscore : public engine::Group {
public:
    static constexpr double kSize = 20, kGap = 4, kOffScreen = 20;
    static constexpr std::int64_t kSlideMs = 500, kDelayMs = 500;

    static Hiscore& create(engine::Engine& engine, engine::Group& parent, double rest_x, double bottom_y);
    Hiscore(engine::Engine& engine, double rest_x, double bottom_y);
    std::string_view type_name() const override { return "hiscore"; }

    // The first call shows the value; later calls change nothing.
    void show(int value);
    // A value above the shown one replaces it with a slide out and in.
    void update(int value);

    int shown_value() const { return value_; }
    const engine::Text& number() const { return *number_; }
    double rest_x() const { return rest_x_; }
    double off_screen_x() const;

private:
    engine::Engine& engine_;
    void slide_in();

    double rest_x_;
    engine::Image* crown_;
    engine::Text* number_;
    int value_ = 0;
    bool shown_ = false;
    engine::Handle slide_;
};

}  // namespace wz::app::royale
