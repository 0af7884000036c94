#pragma once
// `skinSwatch`: a 62 x 62 sample of a skin's colours for the settings
// screen: the top half in colour 1, the bottom-left quarter in colour 2, the
// bottom-right quarter in colour 3; square, or cut to the circle that the
// skins' round mask (img/circle_mask.png at 0.248) leaves of it.
//
// The circle is drawn as pie pieces rather than through the mask: the mask
// is a plain white disc 242 of its 250 pixels across, so the pieces cover
// exactly the pixels it would let through, and a group needs no mask.
#include "client/engine/color.h"
#include "client/engine/node.h"

namespace wz::app {

struct SwatchColors {
    engine::Color top, bottom_left, bottom_right;
};

class SkinSwatch : public engine::Group {
public:
    static constexpr double kSize = 62;
    static constexpr double kMaskScale = 0.248, kMaskDiscPixels = 242;
    static constexpr double kCircleRadius = kMaskDiscPixels * kMaskScale / 2;  // 30

    SkinSwatch(const SwatchColors& colors, bool circle);
    std::string_view type_name() const override { return "skinSwatch"; }
};

}  // namespace wz::app
