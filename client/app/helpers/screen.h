#pragma once
// `screen`: the layout limits every screen places its content by, and the
// tall layout's header band.
//
// The limits keep a 12-point margin inside the safe area at the top and the
// sides; at the bottom the 12 points count from the screen's edge, so a
// bottom inset uses up its share of them. They are computed once, from the
// first engine that asks: later changes of the safe area are not followed.
#include <functional>

#include "client/engine/node.h"
#include "client/engine/screen_layout.h"

namespace wz::engine {
class Rect;
}

namespace wz::app {

struct Padding {
    double top = 12, bottom = 12, left = 12, right = 12;
};

struct ScreenLimits {
    Padding padding;
    double bottom_padding = 12;  // the bottom padding in use: 12 - bottom inset, not below 0
    double height = 0, minY = 0, maxY = 0;
    double width = 0, minX = 0, maxX = 0;
    double safeTop = 0, safeHeight = 0;  // of the layout they were computed from

    static ScreenLimits from(const engine::ScreenLayout& layout);
};

// The app-wide limits, computed on first use from the current engine (the
// bare 320 x 568 screen when there is none).
const ScreenLimits& screen();
// Forgets them, so the next screen() computes them again (tests, gallery).
void reset_screen();

// Gives a box anchored at its top the height that puts its bottom edge on
// maxY, wherever its parent sits.
void setMaxHeight(engine::Rect& box);

// Tall layout: room for a header band above the 568-point content.
inline constexpr double kTallLayoutMinSafeHeight = 618;
bool is_tall_layout(const ScreenLimits& limits = screen());

// The header band of the tall layout: the skin's logo centred at (83,
// safe top + 32) and the close button centred at (288, same line). Returns
// the close button so a screen outside the tall layout can move it.
engine::Node& add_header_logo(engine::Group& parent);
engine::Node& add_close_button(engine::Group& parent, std::function<void()> on_close);

// Where a screen with a close icon starts its content: in the tall layout the
// logo joins the icon in the header band and the content starts
// kTallContentTop below the safe top; otherwise the icon keeps a band of
// kCloseBand at the top of its own and the content starts `gap` under it.
inline constexpr double kTallContentTop = 64, kCloseBand = 40;
void place_below_close(engine::Group& view, engine::Group& content, engine::Node& close_icon, double gap);
// The top of a screen's content: under the header band in the tall layout,
// otherwise the upper limit.
double content_top(const ScreenLimits& limits = screen());

}  // namespace wz::app
