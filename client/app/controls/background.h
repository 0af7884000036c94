#pragma once
// `background`: the full-screen fill every screen puts first in its view.
// 534 x 712 points around the centre of the logical screen covers the
// letter-box margins of any device we run on.
#include "client/engine/shapes.h"

namespace wz::app {

class TabBar;

class Background : public engine::Rect {
public:
    static constexpr double kWidth = 534, kHeight = 712;

    Background();
    std::string_view type_name() const override { return "background"; }

    // Swipes anywhere on the background turn the bar's pages.
    void set_touch_listener(TabBar& bar);
};

}  // namespace wz::app
