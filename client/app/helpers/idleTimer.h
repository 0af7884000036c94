#pragma once
// `idleTimer`: lets a screen keep the device awake while it is on screen
// (a round in play), through the platform system that start-up installs.
// Before that (tests of single controls) it does nothing.
namespace wz::app {

// true: the device does not dim or lock while the screen shows.
void keep_awake(bool awake);

}  // namespace wz::app
