/*
 * Computes one scale and the centring offsets, using the content size for a device dimension that
 * is not positive.
 */
#include "client/engine/screen_layout.h"

#include <algorithm>

namespace wz::engine {

ScreenLayout ScreenLayout::fit(const wz::platform::DeviceInfo& device) {
    ScreenLayout s;
    double w = device.width_pt > 0 ? device.width_pt : kContentWidth;
    double h = device.height_pt > 0 ? device.height_pt : kContentHeight;
    // The tighter axis decides: 390 x 844 gives min(1.219, 1.486) = 1.219, offset_y about 76 and
    // top about -62.
    s.scale = std::min(w / kContentWidth, h / kContentHeight);
    s.offset_x = (w - kContentWidth * s.scale) / 2;
    s.offset_y = (h - kContentHeight * s.scale) / 2;
    s.width = w / s.scale;
    s.height = h / s.scale;
    s.left = -s.offset_x / s.scale;
    s.top = -s.offset_y / s.scale;
    s.insets = {device.insets.top / s.scale, device.insets.bottom / s.scale, device.insets.left / s.scale,
                device.insets.right / s.scale};
    return s;
}

}  // namespace wz::engine
