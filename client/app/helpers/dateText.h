#pragma once
// `dateText`: a moment as the player's calendar shows it.
#include <string>

namespace wz::app {

// "dd.mm.yyyy" of the moment (seconds since the epoch, a fraction dropped)
// in the device's local time zone; empty for a moment no calendar holds.
std::string local_date_text(double epoch_seconds);

}  // namespace wz::app
