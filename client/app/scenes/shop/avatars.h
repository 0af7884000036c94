#pragma once
// `shop/avatars`: the whole avatar catalogue in a scrolling list, four
// pictures to a row, the locked ones dimmed.
#include "client/app/scenes/shop/selection.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::shop::avatars {

// Builds the page at x 0 in `pages` and returns it.
engine::Group& create(engine::Engine& engine, engine::Group& pages, const ShopSelect& select);

}  // namespace wz::app::shop::avatars
