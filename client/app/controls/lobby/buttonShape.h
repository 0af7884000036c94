#pragma once
// A button's background with all corners rounded, or only the top or the
// bottom ones (the two parts of the private-play button). Drawn from the
// top-left corner.
#include "client/engine/node.h"
#include "client/engine/shapes.h"

namespace wz::app::lobby {

enum class RoundedCorners { all, top, bottom };

engine::Shape& add_button_shape(engine::Group& parent, double width, double height, double radius,
                              RoundedCorners corners);

}  // namespace wz::app::lobby
