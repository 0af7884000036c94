#include "client/app/controls/miniWord/letterMark.h"

#include <algorithm>
#include <cmath>

#include "client/engine/shapes.h"

namespace wz::app::miniWord {

LetterMark::LetterMark(double width, double height, double radius, double size) {
    set_name("mark");
    // Clear of the rounded corner: its arc is radius * (1 - 1/sqrt 2) in on the diagonal.
    const double inset = radius * (1 - 1 / std::sqrt(2.0)) + 2;
    const double right = width / 2 - inset, top = -height / 2 + inset;
    corner_ = &add<engine::Polygon>(std::vector<engine::Point>{{0, 0}, {size, 0}, {size, size}});
    corner_->set_anchor(1, 0).set_position(right, top);
    // Thick enough to read as a ring, not a dot, on the smallest screen.
    stroke_ = std::max(1.5, size / 6.5);
    const double outer = size * 0.43;
    ring_ = &add<engine::Circle>(outer - stroke_ / 2);
    ring_->set_fill(engine::Fill::none());
    ring_->set_position(right - outer, top + outer);
    show(Mark::none, {});
}

void LetterMark::show(Mark mark, engine::Color color) {
    set_visible(mark != Mark::none);
    corner_->set_visible(mark == Mark::corner);
    ring_->set_visible(mark == Mark::ring);
    if (mark == Mark::corner) corner_->set_fill(color);
    if (mark == Mark::ring) ring_->set_stroke(stroke_, color);
}

}  // namespace wz::app::miniWord
