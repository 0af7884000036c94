#pragma once
// The parts the shop's pages are built from: the page box that reaches the
// bottom of the usable screen, a skin's preview card and rows of avatar
// tiles.
#include <string>
#include <vector>

#include "client/app/api/legacyAvatar.h"
#include "client/app/scenes/shop/selection.h"
#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
}

namespace wz::app {

struct AvatarProgress;

inline constexpr double kSkinCardWidth = 130, kSkinCardHeight = 211, kShopGap = 12;
inline constexpr double kAvatarRowHeight = 59 + kShopGap;

// The page's box at its left padding, from the page's top down to maxY.
// The page must already sit where it will be shown vertically.
engine::RoundedRect& add_page_box(engine::Group& page);

// A skin's preview card with its top left at (x, y); a tap reports the skin.
void add_skin_card(engine::Group& parent, const std::string& skin_name, double x, double y, const ShopSelect& select);

// The entries four to a row, each row kAvatarRowHeight high and its tiles
// centred in `width`, from `top` down; a tile is dimmed while the player
// misses its requirements (the Halloween streak counted) and a tap reports
// it. Returns the bottom of the last tile.
double add_avatar_rows(engine::Group& parent, const std::vector<AvatarEntry>& entries, double width, double top,
                       const AvatarProgress& player, const ShopSelect& select);

}  // namespace wz::app
