#pragma once
// Haptics on SDL's haptic subsystem: the first device that can rumble gets a
// short pulse whose strength and length stand for the kind and style.
//
// Without such a device (the usual desktop) every call does nothing. Phones'
// own feedback generators are not reached through SDL; their ports supply
// their own backend behind the same interface.
#include <memory>

#include "client/platform/haptics.h"

namespace wz::platform {

class SdlHaptics final : public Haptics {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void vibrate(const Haptic& haptic) override;
    bool has_device() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace wz::platform
