/*
 * Builds the avatar page as a page box with a scroll view over it, filled from the catalogue with
 * the player's progress deciding which tiles are dimmed.
 */
#include "client/app/scenes/shop/avatars.h"

#include "client/app/helpers/avatarRules.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/shop/page.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app::shop::avatars {

engine::Group& create(engine::Engine& engine, engine::Group& pages, const ShopSelect& select) {
    auto& page = pages.add<engine::Group>();
    page.set_name("avatarsPage");
    const auto& box = add_page_box(page);

    // The list leaves 12 free above and below; the clamp keeps a very low box from giving a
    // negative height.
    auto& list = page.add<engine::ScrollView>(engine, box.width(), std::max(0.0, box.height() - 2 * kShopGap));
    list.set_position(box.x(), kShopGap).set_name("avatarList");
    const double bottom = add_avatar_rows(list.content(), LegacyAvatar::list(), box.width(), 0,
                                          avatar_progress(settings(), engine.device().platform), select);
    list.set_content_size(box.width(), bottom);
    return page;
}

}  // namespace wz::app::shop::avatars
