#include "client/app/controls/skinSwatch.h"

#include <cmath>
#include <vector>

#include "client/engine/shapes.h"

namespace wz::app {
namespace {

constexpr double kHalf = SkinSwatch::kSize / 2;
constexpr int kSegmentsPerQuarter = 16;

// The centre and the arc from `from` to `to` quarter turns (0 = right,
// 1 = down, clockwise on screen), in swatch coordinates.
std::vector<engine::Point> pie(int from, int to) {
    const double r = SkinSwatch::kCircleRadius;
    std::vector<engine::Point> points{{kHalf, kHalf}};
    for (int i = from * kSegmentsPerQuarter; i <= to * kSegmentsPerQuarter; ++i) {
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

void add_square(engine::Group& swatch, double x, double y, double w, engine::Color color, const char* name) {
    auto& piece = swatch.add<engine::Rect>(w, kHalf);
    piece.set_anchor(0, 0).set_position(x, y).set_name(name);
    piece.set_fill(color);
}

}  // namespace

SkinSwatch::SkinSwatch(const SwatchColors& colors, bool circle) {
    if (circle) {
        add_piece(*this, pie(2, 4), colors.top, "colour1");
        add_piece(*this, pie(1, 2), colors.bottom_left, "colour2");
        add_piece(*this, pie(0, 1), colors.bottom_right, "colour3");
    } else {
        add_square(*this, 0, 0, kSize, colors.top, "colour1");
        add_square(*this, 0, kHalf, kHalf, colors.bottom_left, "colour2");
        add_square(*this, kHalf, kHalf, kHalf, colors.bottom_right, "colour3");
    }
}

}  // namespace wz::app
