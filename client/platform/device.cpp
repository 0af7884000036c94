/*
 * Serves device descriptions from a small built-in table that is rebuilt on each call. Lookup, the
 * list of names and the error text all read that table, so a new entry shows up in all three.
 */
#include "client/platform/device.h"

#include <array>

#ifndef WZ_APP_VERSION
#error "WZ_APP_VERSION comes from the project version in CMake"
#endif

namespace wz::platform {
namespace {

DeviceInfo make(std::string profile, std::string platform, std::string os, std::string maker,
                std::string model, int w, int h, double scale, SafeInsets insets, int api_level) {
    DeviceInfo d;
    d.profile = std::move(profile);
    d.platform = std::move(platform);
    d.os_version = std::move(os);
    d.app_version = WZ_APP_VERSION;
    d.maker = std::move(maker);
    d.model = std::move(model);
    d.width_pt = w;
    d.height_pt = h;
    d.content_scale = scale;
    d.insets = insets;
    d.android_api_level = api_level;
    return d;
}

// The array size must match the entries: one too many does not compile, while one too few leaves a
// default profile with an empty name.
std::array<DeviceInfo, 3> profiles() {
    return {
        // 320 x 568 pt at 2x is the second-generation SE in its zoomed display mode.
        make("phone-small", "ios", "16.7", "Apple", "iPhone12,8", 320, 568, 2.0, {}, 0),
        make("phone-notch", "ios", "17.5", "Apple", "iPhone14,7", 390, 844, 3.0,
             {.top = 47, .bottom = 34, .left = 0, .right = 0}, 0),
        make("android-tall", "android", "15", "Google", "Pixel 7", 412, 915, 2.625,
             {.top = 24, .bottom = 0, .left = 0, .right = 0}, 35),
    };
}

}  // namespace

wz::Result<DeviceInfo> device_profile(std::string_view name) {
    // The loop keeps the temporary array alive, and the match is copied out before it goes. Names
    // must match exactly, including case.
    for (auto& d : profiles()) {
        if (d.profile == name) return d;
    }
    std::string known;
    for (const auto& n : device_profile_names()) known += (known.empty() ? "" : ", ") + n;
    return wz::failure("unknown device profile \"" + std::string(name) + "\"; known profiles: " + known);
}

std::vector<std::string> device_profile_names() {
    std::vector<std::string> names;
    for (const auto& d : profiles()) names.push_back(d.profile);
    return names;
}

}  // namespace wz::platform
