#pragma once
// Haptic feedback in the platform's own kinds: an impact with a style, or a
// notification of success, warning or error.
#include <string>

namespace wz::platform {

enum class HapticKind { Impact, Notification };
enum class HapticStyle { Light, Success, Warning, Error };

struct Haptic {
    HapticKind kind;
    HapticStyle style;
    friend bool operator==(const Haptic&, const Haptic&) = default;
};

// "impact light", "notification error", ... for logs and test messages.
std::string to_string(const Haptic& haptic);

class Haptics {
public:
    virtual ~Haptics();
    virtual void vibrate(const Haptic& haptic) = 0;
};

// For devices without a vibration motor and for headless runs.
class NoHaptics final : public Haptics {
public:
    void vibrate(const Haptic&) override {}
};

}  // namespace wz::platform
