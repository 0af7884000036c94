/*
 * Turns a haptic into the short text used in logs and tests.
 */
#include "client/platform/haptics.h"

namespace wz::platform {

Haptics::~Haptics() = default;

std::string to_string(const Haptic& h) {
    std::string s = h.kind == HapticKind::Impact ? "impact " : "notification ";
    switch (h.style) {
        case HapticStyle::Light: return s + "light";
        case HapticStyle::Success: return s + "success";
        case HapticStyle::Warning: return s + "warning";
        case HapticStyle::Error: return s + "error";
    }
    // The switch has no default, so a value outside the enum ends here.
    return s + "?";
}

}  // namespace wz::platform
