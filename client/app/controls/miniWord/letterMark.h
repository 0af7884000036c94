#pragma once
// `letterMark`: the mark of a judged letter in its tile's top right corner,
// a filled corner or a ring (see `Mark`). Placed at the tile's centre, like
// the tile's shape; inside the tile whatever its corner radius.
#include "client/app/controls/miniWord/letterLook.h"
#include "client/engine/node.h"

namespace wz::engine {
class Circle;
class Polygon;
}  // namespace wz::engine

namespace wz::app::miniWord {

class LetterMark : public engine::Group {
public:
    // For a tile of width x height with corners of `radius`; `size` is the
    // corner's side and the ring's outer diameter, give or take.
    LetterMark(double width, double height, double radius, double size);
    std::string_view type_name() const override { return "letterMark"; }

    void show(Mark mark, engine::Color color);

private:
    engine::Polygon* corner_ = nullptr;
    engine::Circle* ring_ = nullptr;
    double stroke_ = 0;
};

}  // namespace wz::app::miniWord
