#include "client/app/helpers/android.h"

#include "client/app/appServices.h"
#include "client/engine/engine.h"

namespace wz::app {

double bottom_safe_delta(const platform::DeviceInfo& device) {
    const bool applies = !device.simulator && device.platform == "android" && device.android_api_level >= 35 &&
                         device.insets.bottom == 0;
    return applies ? kAndroidBottomSafeDelta : 0;
}

double getBottomSafeDelta() {
    return bottom_safe_delta(app_engine().device());
}

}  // namespace wz::app
