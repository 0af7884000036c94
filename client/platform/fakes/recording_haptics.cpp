/*
 * Appends each haptic to a list and vibrates nothing.
 */
#include "client/platform/fakes/recording_haptics.h"

namespace wz::platform {

void RecordingHaptics::vibrate(const Haptic& haptic) { vibrations_.push_back(haptic); }

}  // namespace wz::platform
