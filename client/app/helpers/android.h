#pragma once
// `android`: the bottom correction of the game screens in the tall layout.
//
// Android 15 draws apps edge to edge, and some devices then report no bottom
// inset although the gesture bar covers the bottom of the screen; the game
// screens lift their board by this much so it stays clear of the bar.
#include "client/platform/device.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

inline constexpr double kAndroidBottomSafeDelta = 30;

// 30 on a real Android device (not a simulator) with API level 35 or higher
// and no bottom inset; otherwise 0.
double bottom_safe_delta(const platform::DeviceInfo& device);
// The same for the device this engine runs on.
double getBottomSafeDelta(const engine::Engine& engine);

}  // namespace wz::app
