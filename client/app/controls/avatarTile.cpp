/*
 * Adds a rounded square filled with a picture from the resources directory and hands the node back
 * to the caller. Locking changes only its alpha, and the tap handler is installed either way.
 */
#include "client/app/controls/avatarTile.h"

#include "client/app/helpers/resources.h"
#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"

namespace wz::app {

engine::RoundedRect& add_avatar_tile(engine::Group& parent, const std::string& filename, bool locked,
                                     std::function<void()> on_tap) {
    auto& tile = parent.add<engine::RoundedRect>(kAvatarTileSize, kAvatarTileSize, skin().default_.button1.getRadius());
    tile.set_anchor(0, 0).set_name("avatarTile");
    tile.set_fill(engine::Fill::picture((resources_dir() / filename).string()));
    if (locked) tile.set_alpha(kLockedAvatarAlpha);
    tile.on_tap([on_tap = std::move(on_tap)](engine::TapEvent&) {
        // An empty callback is allowed: the tap is still consumed and does nothing.
        if (on_tap) on_tap();
        return true;
    });
    return tile;
}

}  // namespace wz::app
