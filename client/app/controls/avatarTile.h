#pragma once
// `avatarTile`: one picture of the avatar catalogue as a square tile with
// the buttons' rounding, as the profile editor and the shop show them.
// A locked picture stays in its place, dimmed, so the player sees it is
// there to earn; its tap still goes through and says what unlocks it.
#include <functional>
#include <string>

#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
}

namespace wz::app {

inline constexpr double kAvatarTileSize = 59, kLockedAvatarAlpha = 0.45;

// Anchored at its top left; the tap calls `on_tap` and is consumed.
engine::RoundedRect& add_avatar_tile(engine::Group& parent, const std::string& filename, bool locked,
                                     std::function<void()> on_tap);

}  // namespace wz::app
