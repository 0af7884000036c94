#include "client/app/controls/classic/pathMarks.h"

#include <cmath>
#include <string>

#include "client/app/appServices.h"
#include "client/app/controls/classic/tile.h"
#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::classic {
namespace {

// Links, square caps and halo included, start and end under the frames, so
// they never reach into a tile.
constexpr double kLinkInset = PathMarks::kFrameSize / 2 + PathMarks::kLinkHaloWidth / 2;

void add_link(engine::Group& links, engine::Point a, engine::Point b, double width, engine::Color colour) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length <= 2 * kLinkInset) return;
    const double ux = dx / length * kLinkInset, uy = dy / length * kLinkInset;
    links.add<engine::Line>(std::vector<engine::Point>{{a.x + ux, a.y + uy}, {b.x - ux, b.y - uy}}, width, colour);
}

engine::RoundedRect& add_frame(engine::Group& step, double width, engine::Color colour) {
    auto& frame = step.add<engine::RoundedRect>(PathMarks::kFrameSize, PathMarks::kFrameSize,
                                                skin().classicGame.boardItem.getRadius());
    frame.set_fill(engine::Fill::none());
    frame.set_stroke(width, colour);
    return frame;
}

}  // namespace

engine::Color contrasting(engine::Color colour) {
    const double luminance = 0.2126 * colour.r + 0.7152 * colour.g + 0.0722 * colour.b;
    return luminance > 0.5 ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
}

PathMarks::PathMarks() { set_name("pathMarks"); }

void PathMarks::show(const std::vector<engine::Point>& centres, engine::Color colour) {
    clear();
    colour.a = 1;  // overlapping strokes must not show their joins
    const engine::Color halo = contrasting(colour);

    auto& links = add<engine::Group>();
    links.set_name("pathLinks");
    for (std::size_t i = 1; i < centres.size(); ++i) add_link(links, centres[i - 1], centres[i], kLinkHaloWidth, halo);
    for (std::size_t i = 1; i < centres.size(); ++i) add_link(links, centres[i - 1], centres[i], kLinkWidth, colour);

    const std::string font = skin().classicGame.boardItem.getFont2();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        auto& step = add<engine::Group>();
        step.set_name("path-" + std::to_string(i + 1));
        step.set_position(centres[i].x, centres[i].y);
        // The tile's box, so the step's bounds are the tile's whatever sits in its corner.
        step.add<engine::Rect>(Tile::kSize, Tile::kSize).set_fill(engine::Fill::none());
        add_frame(step, kHaloWidth, halo);
        add_frame(step, kFrameWidth, colour);
        // The number in the top left corner, clear of the letter (and of a
        // value label, which takes the top right).
        const double corner = -Tile::kSize / 2 + kNumberRadius;
        auto& disc = step.add<engine::Circle>(kNumberRadius);
        disc.set_fill(colour);
        disc.set_stroke(2, halo);
        disc.set_position(corner, corner);
        auto& number = step.add<engine::Text>(std::to_string(i + 1), font, kNumberSize);
        number.set_color(halo).set_name("pathNumber");
        number.set_position(corner, corner);
    }
}

}  // namespace wz::app::classic
