/*
 * Builds the event page in two parts: a fixed streak panel at the top and, below it, a scroll view
 * with the skin cards and the avatar rows. The panel is built first because its bottom, which
 * depends on the fitted text, decides how much height the list gets. Avatar entries are generated
 * from the table of needed streaks.
 */
#include "client/app/scenes/shop/halloween25.h"

#include <array>
#include <cstdio>

#include "client/app/helpers/avatarRules.h"
#include "client/app/helpers/fitText.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/scenes/shop/page.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app::shop::halloween25 {
namespace {

// Entry i belongs to picture i + 1: the first needs a streak of 1, the seventh 4 and the twentieth
// 12. The array's size also sets how many avatars are listed.
constexpr std::array<int, 20> kStreakNeeded = {1, 2, 2, 3, 4, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 11, 12};
constexpr double kStreakSize = 18, kHintSize = 16, kMinTextSize = 10, kLineGap = 2;

// The streak and the hint to keep it, in a panel sized to them.
double add_streak_panel(engine::Group& page, double x, double width) {
    const auto& font = skin().default_.text1;
    const double radius = skin().default_.button1.getRadius();
    auto& panel = page.add<engine::RoundedRect>(width, 0, radius);
    panel.set_fill(skin().profile.group.getFill());
    panel.set_anchor(0, 0).set_position(x, kShopGap).set_name("streakPanel");

    // With no stored streak a default Streak is shown instead.
    const int current = settings().getStreak("halloween25_streak").value_or(Streak{}).current;
    const double text_x = x + kShopGap, text_width = width - 2 * kShopGap;
    auto& streak = page.add<engine::Text>("TWOJA PASSA: " + std::to_string(current), font.getFont(), kStreakSize);
    streak.set_color(font.getTextColor());
    streak.set_anchor(0, 0).set_position(text_x, kShopGap + kShopGap).set_name("streak");
    // Fitting comes before the height is read below, as a smaller font also changes where the hint
    // starts.
    fit_width(streak, text_width, kMinTextSize);

    auto& hint = page.add<engine::Text>("Graj codziennie, aby utrzymać passę!", font.getFont(), kHintSize);
    hint.set_color(font.getTextColor());
    hint.set_anchor(0, 0).set_position(text_x, streak.y() + streak.height() + kLineGap).set_name("streakHint");
    fit_width(hint, text_width, kMinTextSize);

    // The two text heights plus 26: the line gap of 2 and a margin of 12 above and below.
    panel.set_size(width, streak.height() + kLineGap + hint.height() + 2 * kShopGap);
    return panel.y() + panel.height();
}

}  // namespace

std::vector<AvatarEntry> avatar_list() {
    std::vector<AvatarEntry> out;
    for (std::size_t i = 0; i < kStreakNeeded.size(); ++i) {
        char name[64];
        // Two digits with a leading zero, counted from 1: index 0 gives 01 and index 19 gives 20.
        // The name takes 30 characters, well within the buffer.
        std::snprintf(name, sizeof name, "avatars/halloween25/%02zu.png.txt", i + 1);
        AvatarEntry entry{name, {}};
        entry.requirements.streak = kStreakNeeded[i];
        out.push_back(std::move(entry));
    }
    return out;
}

engine::Group& create(engine::Engine& engine, engine::Group& pages, const ShopSelect& select) {
    auto& page = pages.add<engine::Group>();
    page.set_name("eventPage");
    const auto& box = add_page_box(page);
    const double inner_x = box.x() + kShopGap, inner_width = box.width() - 2 * kShopGap;
    const double panel_bottom = add_streak_panel(page, inner_x, inner_width);

    const double top = panel_bottom + kShopGap;
    const double bottom = box.y() + box.height() - kShopGap;
    // Reaches from 12 below the panel to 12 above the box's bottom, or gets height 0 if the panel
    // leaves no room.
    auto& area = page.add<engine::ScrollView>(engine, inner_width, std::max(0.0, bottom - top));
    area.set_position(inner_x, top).set_name("eventList");
    auto& content = area.content();
    add_skin_card(content, "halloween25", 0, 0, select);
    add_skin_card(content, "halloween25a", kSkinCardWidth + kShopGap, 0, select);
    // The cards stand at x 0 and 142, and the avatars start at 211 + 12 = 223. Twenty of them fill
    // five rows, the last one starting at 223 + 4 * 71 = 507.
    const double end = add_avatar_rows(content, avatar_list(), inner_width, kSkinCardHeight + kShopGap,
                                       avatar_progress(settings(), engine.device().platform), select);
    area.set_content_size(inner_width, end);
    return page;
}

}  // namespace wz::app::shop::halloween25
