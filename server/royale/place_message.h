#pragma once
// The short banner text a score report answers with: it reacts to how the
// player's place moved since their previous report.
#include <string>

namespace wz::royale {

// previous_place 0 means the player has no earlier report this round.
std::string place_message(int place, int previous_place);

}  // namespace wz::royale
