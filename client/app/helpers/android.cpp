/*
 * Applies the fixed bottom lift only when all four device conditions hold: API level 35 with inset
 * 0 gives 30, with inset 24 gives 0.
 */
#include "client/app/helpers/android.h"

#include "client/engine/engine.h"

namespace wz::app {

double bottom_safe_delta(const platform::DeviceInfo& device) {
    const bool applies = !device.simulator && device.platform == "android" && device.android_api_level >= 35 &&
                         device.insets.bottom == 0;
    return applies ? kAndroidBottomSafeDelta : 0;
}

double getBottomSafeDelta(const engine::Engine& engine) { return bottom_safe_delta(engine.device()); }

}  // namespace wz::app
