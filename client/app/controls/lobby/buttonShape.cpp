/*
 * Adds a button background to a group: a ready-made rounded rectangle when all corners are round,
 * otherwise a polygon whose outline is collected clockwise from the top left, with arc() supplying
 * the points of each rounded corner.
 */
#include "client/app/controls/lobby/buttonShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace wz::app::lobby {
namespace {

constexpr int kArcSteps = 8;

// Quarter arc around (cx, cy) from angle `from` (degrees, y down) clockwise.
void arc(std::vector<engine::Point>& out, double cx, double cy, double r, double from) {
    // Both ends are included, so a corner gives 9 points; from 180 it runs from the leftmost point
    // to the topmost.
    for (int i = 0; i <= kArcSteps; ++i) {
        const double a = (from + 90.0 * i / kArcSteps) * std::numbers::pi / 180;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

}  // namespace

engine::Shape& add_button_shape(engine::Group& parent, double width, double height, double radius,
                              RoundedCorners corners) {
    if (corners == RoundedCorners::all) {
        auto& shape = parent.add<engine::RoundedRect>(width, height, radius);
        shape.set_anchor(0, 0);
        return shape;
    }
    // Only one edge is rounded, so the radius may take the full height but just half the width:
    // 100 x 30 with radius 60 gives 30.
    const double r = std::clamp(radius, 0.0, std::min(width / 2, height));
    const bool top = corners == RoundedCorners::top;
    std::vector<engine::Point> v;
    if (top && r > 0) {
        arc(v, r, r, r, 180);
        arc(v, width - r, r, r, 270);
    } else {
        v.push_back({0, 0});
        v.push_back({width, 0});
    }
    // The right corner comes before the left one to keep the outline going round without crossing
    // itself.
    if (!top && r > 0) {
        arc(v, width - r, height - r, r, 0);
        arc(v, r, height - r, r, 90);
    } else {
        v.push_back({width, height});
        v.push_back({0, height});
    }
    auto& shape = parent.add<engine::Polygon>(std::move(v));
    shape.set_anchor(0, 0);
    return shape;
}

}  // namespace wz::app::lobby
