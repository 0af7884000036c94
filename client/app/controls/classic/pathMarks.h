#pragma once
// `pathMarks`: one word's path lit over the board's tiles after play. Each
// tile of the path gets a frame and its step number in the corner
// (`path-1` ... `path-n`, each centred on its tile), with short links from
// one frame to the next. Everything is drawn in one colour with a black or
// white halo, whichever stands out from it, so the path reads on light and
// dark tiles alike, whatever the skin.
//
// Lives in the board's coordinates, on top of the tiles; takes no touches.
#include <vector>

#include "client/engine/color.h"
#include "client/engine/geometry.h"
#include "client/engine/node.h"

namespace wz::app::classic {

class PathMarks : public engine::Group {
public:
    // In board points: the board is drawn at half size when they show.
    static constexpr double kFrameSize = 60, kFrameWidth = 5, kHaloWidth = 10;
    static constexpr double kLinkWidth = 8, kLinkHaloWidth = 14;
    static constexpr double kNumberRadius = 13, kNumberSize = 21;

    PathMarks();
    std::string_view type_name() const override { return "pathMarks"; }

    // Replaces any path shown (clear() takes it away). `centres`: the path's tile centres in order.
    void show(const std::vector<engine::Point>& centres, engine::Color colour);
    bool empty() const { return size() == 0; }
};

// Black or white, whichever contrasts more with the colour.
engine::Color contrasting(engine::Color colour);

}  // namespace wz::app::classic
