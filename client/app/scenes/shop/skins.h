#pragma once
// `shop/skins`: a preview card for each regular skin, two to a row; a tap
// applies that skin.
#include "client/app/scenes/shop/selection.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::shop::skins {

// Builds the page at x 0 in `pages` and returns it.
engine::Group& create(engine::Engine& engine, engine::Group& pages, const ShopSelect& select);

}  // namespace wz::app::shop::skins
