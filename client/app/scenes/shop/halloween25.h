#pragma once
// `shop/halloween25`: the Halloween event's page, shown only while the
// event runs: the player's event streak, the two Halloween skins (free to
// anyone) and twenty avatars that unlock as the best streak grows.
#include <vector>

#include "client/app/api/legacyAvatar.h"
#include "client/app/scenes/shop/selection.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::shop::halloween25 {

// The event's avatars in the order shown, each needing a best streak.
std::vector<AvatarEntry> avatar_list();

// Builds the page at x 0 in `pages` and returns it. The streak is read
// now; the page does not follow later changes.
engine::Group& create(engine::Engine& engine, engine::Group& pages, const ShopSelect& select);

}  // namespace wz::app::shop::halloween25
