#include "client/app/helpers/idleTimer.h"

#include "client/platform/system.h"

namespace wz::app {

namespace {
platform::System*& installed() {
    static platform::System* system = nullptr;
    return system;
}
}  // namespace

void installIdleTimer(platform::System* system) { installed() = system; }

void keepAwake(bool awake) {
    if (platform::System* s = installed()) s->set_idle_timer_disabled(awake);
}

}  // namespace wz::app
