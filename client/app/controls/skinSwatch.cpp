#include "client/app/controls/skinSwatch.h"

#include <cmath>
#include <vector>

#include "client/engine/shapes.h"

namespace wz::app {
namespace {

constexpr double kHalf = SkinSwatch::kSize / 2;
constexpr int kSegmentsPerQuarter = 16;

// The piece of the circle from the right (0) clockwise on screen over this
// many quarter turns, in swatch coordinates; four make the whole disc.
std::vector<engine::Point> pie(int quarters) {
    const double r = SkinSwatch::kCircleRadius;
    std::vector<engine::Point> points;
    if (quarters < 4) points.push_back({kHalf, kHalf});
    const int last = quarters * kSegmentsPerQuarter - (quarters < 4 ? 0 : 1);
    for (int i = 0; i <= last; ++i) {
        const double a = M_PI / 2 * i / kSegmentsPerQuarter;
        points.push_back({kHalf + r * std::cos(a), kHalf + r * std::sin(a)});
    }
    return points;
}

void add_piece(engine::Group& swatch, std::vector<engine::Point> outline, engine::Color color, const char* name) {
    auto& piece = swatch.add<engine::Polygon>(std::move(outline));
    const auto box = piece.content_bounds();
    piece.set_anchor(0, 0).set_position(box.x, box.y).set_name(name);
    piece.set_fill(color);
}

void add_square(engine::Group& swatch, double x, double y, double w, double h, engine::Color color,
                const char* name) {
    auto& piece = swatch.add<engine::Rect>(w, h);
    piece.set_anchor(0, 0).set_position(x, y).set_name(name);
    piece.set_fill(color);
}

}  // namespace

// Each colour is laid over the one before, the whole, then the bottom half,
// then its right quarter: pieces that only touched would leave a hairline
// of the panel between them where an edge falls between two pixels.
SkinSwatch::SkinSwatch(const SwatchColors& colors, bool circle) {
    if (circle) {
        add_piece(*this, pie(4), colors.top, "colour1");
        add_piece(*this, pie(2), colors.bottom_left, "colour2");
        add_piece(*this, pie(1), colors.bottom_right, "colour3");
    } else {
        add_square(*this, 0, 0, kSize, kSize, colors.top, "colour1");
        add_square(*this, 0, kHalf, kSize, kHalf, colors.bottom_left, "colour2");
        add_square(*this, kHalf, kHalf, kHalf, kHalf, colors.bottom_right, "colour3");
    }
}

}  // namespace wz::app
