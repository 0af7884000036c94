#pragma once
// What the app knows about the device it runs on. On the desktop this comes
// from a named profile, so the tall layout, notches and Android insets can be
// seen and tested without the device.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::platform {

struct SafeInsets {  // points
    double top = 0, bottom = 0, left = 0, right = 0;
};

struct DeviceInfo {
    std::string profile;
    std::string platform;     // "ios", "android", "desktop"
    std::string os_version;
    std::string app_version;  // "3.0.24"
    std::string maker;
    std::string model;
    int width_pt = 320, height_pt = 568;
    double content_scale = 2;
    SafeInsets insets;
    bool simulator = false;
    int android_api_level = 0;
};

inline constexpr std::string_view kDefaultDeviceProfile = "phone-small";

// Known names: device_profile_names(). An unknown name is an error that
// lists the known ones.
wz::Result<DeviceInfo> device_profile(std::string_view name);
std::vector<std::string> device_profile_names();

}  // namespace wz::platform
