#pragma once
// Letter-boxing of the 320 x 568 logical content area onto the device screen.
//
// The content is scaled uniformly to fit and centred; a taller (or wider)
// device shows extra room around it, which has logical coordinates outside
// 0..320 / 0..568: the screen top is 0 or negative, the visible height 568
// or more. Safe-area insets are given in logical points.
#include "client/engine/geometry.h"
#include "client/platform/device.h"

namespace wz::engine {

inline constexpr double kContentWidth = 320;
inline constexpr double kContentHeight = 568;

struct ScreenLayout {
    double scale = 1;                      // device points per logical point
    double offset_x = 0, offset_y = 0;     // device points from the screen's corner to the content's
    double left = 0, top = 0;              // logical x / y of the device screen's edges
    double width = kContentWidth, height = kContentHeight;  // visible size in logical points
    wz::platform::SafeInsets insets;       // logical points

    static ScreenLayout fit(const wz::platform::DeviceInfo& device);

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    double safe_top() const { return top + insets.top; }
    double safe_height() const { return height - insets.top - insets.bottom; }
    // Device points -> logical points, for input.
    Point to_logical(Point device_pt) const {
        return {(device_pt.x - offset_x) / scale, (device_pt.y - offset_y) / scale};
    }
    // Logical points -> device pixels at pixels_per_device_point.
    Affine to_pixels(double pixels_per_device_point) const {
        double k = pixels_per_device_point;
        return Affine{scale * k, 0, 0, scale * k, offset_x * k, offset_y * k};
    }
};

}  // namespace wz::engine
