#pragma once
// `idleTimer`: lets a screen keep the device awake while it is on screen
// (a round in play) through the platform's system facility, which start-up
// installs. Without one (tests of single controls) it does nothing.
namespace wz::platform {
class System;
}

namespace wz::app {

void installIdleTimer(platform::System* system);
// true: the device does not dim or lock while the screen shows.
void keepAwake(bool awake);

}  // namespace wz::app
