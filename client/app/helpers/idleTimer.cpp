#include "client/app/helpers/idleTimer.h"

#include "client/app/helpers/system.h"

namespace wz::app {

void keep_awake(bool awake) { system().set_idle_timer_disabled(awake); }

}  // namespace wz::app
