/*
 * Builds the skins page: a page box with a scroll view inset into it, holding the skin cards in
 * two columns. Card positions and the scroll height are both computed from the size of the skin
 * table.
 */
#include "client/app/scenes/shop/skins.h"

#include <array>

#include "client/app/scenes/shop/page.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app::shop::skins {
namespace {
// Shown in this order, left to right and then down; a name is also the card's picture name and the
// value a tap reports.
constexpr std::array<const char*, 6> kSkins = {"default2", "royale", "dark", "pastel", "classic", "default"};
}  // namespace

engine::Group& create(engine::Engine& engine, engine::Group& pages, const ShopSelect& select) {
    auto& page = pages.add<engine::Group>();
    page.set_name("skinsPage");
    const auto& box = add_page_box(page);

    // Inside the box, so touches on its right margin still turn the pages.
    const double width = box.width() - 2 * kShopGap;
    auto& list = page.add<engine::ScrollView>(engine, width, std::max(0.0, box.height() - 2 * kShopGap));
    list.set_position(box.x() + kShopGap, kShopGap).set_name("skinList");
    for (std::size_t i = 0; i < kSkins.size(); ++i)
        add_skin_card(list.content(), kSkins[i], static_cast<double>(i % 2) * (kSkinCardWidth + kShopGap),
                      static_cast<double>(i / 2) * (kSkinCardHeight + kShopGap), select);
    // The last row has no gap below it.
    const double rows = static_cast<double>((kSkins.size() + 1) / 2);
    // Rounding up counts a half-filled row as a whole one. Six skins make 3 rows, so 3 * 223 - 12
    // = 657.
    list.set_content_size(width, rows * (kSkinCardHeight + kShopGap) - kShopGap);
    return page;
}

}  // namespace wz::app::shop::skins
