/*
 * Works out the bottom lift of the game screens; every condition must hold together, so even a
 * small reported bottom inset turns the correction off.
 */
#include "client/app/helpers/android.h"

#include "client/engine/engine.h"

namespace wz::app {

double bottomSafeDelta(const platform::DeviceInfo& device) {
    const bool applies = !device.simulator && device.platform == "android" && device.android_api_level >= 35 &&
                         device.insets.bottom == 0;
    return applies ? kAndroidBottomSafeDelta : 0;
}

double getBottomSafeDelta() {
    auto* e = engine::Engine::current();
    return e ? bottomSafeDelta(e->device()) : 0;
}

}  // namespace wz::app
