#pragma once
// Haptics for tests: records every vibration in order.
#include <vector>

#include "client/platform/haptics.h"

namespace wz::platform {

class RecordingHaptics final : public Haptics {
public:
    void vibrate(const Haptic& haptic) override;
    const std::vector<Haptic>& vibrations() const { return vibrations_; }
    void clear() { vibrations_.clear(); }

private:
    std::vector<Haptic> vibrations_;
};

}  // namespace wz::platform
