/*
 * Supplies the building blocks of the shop pages. Cards and tiles are placed in the parent's
 * coordinates and don't act on a tap themselves: they fill in a ShopSelection and pass it to the
 * callback. Their handlers keep copies of what they need, because they outlive the call that made
 * them.
 */
#include "client/app/scenes/shop/page.h"

#include <algorithm>

#include "client/app/controls/avatarTile.h"
#include "client/app/helpers/avatarRules.h"
#include "client/app/helpers/resources.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"

namespace wz::app {
namespace {
constexpr std::size_t kTilesPerRow = 4;
}  // namespace

engine::RoundedRect& add_page_box(engine::Group& page) {
    const ScreenLimits& limits = screen();
    const auto& look = skin().profile.group;
    auto& box = page.add<engine::RoundedRect>(limits.width, 0, look.getRadius());
    box.set_fill(look.getFill());
    box.set_anchor(0, 0).set_position(limits.padding.left, 0).set_name("pageBox");
    // Comes after the position is set, as the height depends on where the box's top lies.
    setMaxHeight(box);
    return box;
}

void add_skin_card(engine::Group& parent, const std::string& skin_name, double x, double y, const ShopSelect& select) {
    auto& card = parent.add<engine::RoundedRect>(kSkinCardWidth, kSkinCardHeight, skin().default_.button1.getRadius());
    card.set_anchor(0, 0).set_position(x, y).set_name("skin:" + skin_name);
    card.set_fill(engine::Fill::picture((resources_dir() / ("img/skins/" + skin_name + ".png")).string()));
    card.on_tap([select, skin_name](engine::TapEvent&) {
        select(ShopSelection{"skin", skin_name, {}, {}});
        return true;
    });
}

double add_avatar_rows(engine::Group& parent, const std::vector<AvatarEntry>& entries, double width, double top,
                       const AvatarProgress& player, const ShopSelect& select) {
    double bottom = top;
    for (std::size_t first = 0; first < entries.size(); first += kTilesPerRow) {
        // At least 1 inside the loop, so k - 1 below can't wrap around. Six entries give a row of
        // four and a row of two, the latter two tiles and one gap of 12 wide.
        const std::size_t k = std::min(kTilesPerRow, entries.size() - first);
        const double row_width = static_cast<double>(k) * kAvatarTileSize + static_cast<double>(k - 1) * kShopGap;
        const double y = top + static_cast<double>(first / kTilesPerRow) * kAvatarRowHeight;
        for (std::size_t i = 0; i < k; ++i) {
            const AvatarEntry& entry = entries[first + i];
            // Only whether there is a message matters here; its text is dropped.
            const bool locked = avatar_locked_message(entry.requirements, player, true).has_value();
            // The entry is captured by value, since the list may be a temporary, as on the
            // Halloween page.
            auto& tile = add_avatar_tile(parent, entry.filename, locked, [select, entry] {
                select(ShopSelection{"avatar", {}, entry.filename, entry.requirements});
            });
            tile.set_position((width - row_width) / 2 + static_cast<double>(i) * (kAvatarTileSize + kShopGap), y);
        }
        bottom = y + kAvatarTileSize;
    }
    // Without entries this is still `top`.
    return bottom;
}

}  // namespace wz::app
