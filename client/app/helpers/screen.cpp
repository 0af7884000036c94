/*
 * Turns the engine's screen layout into the limits that screens are placed by, and puts the logo,
 * the close button and the content at positions taken from them. screen() computes the limits once
 * and keeps them in AppServices, so a changed layout counts only after reset_screen().
 * add_close_button puts the icon on the header line, and place_below_close moves it from there
 * when the layout is not tall.
 */
#include "client/app/helpers/screen.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"

namespace wz::app {
ScreenLimits ScreenLimits::from(const engine::ScreenLayout& layout) {
    ScreenLimits s;
    const auto& in = layout.insets;
    // With a padding of 12, an inset of 5 leaves 7 points and an inset of 34 leaves 0.
    s.bottom_padding = std::max(0.0, s.padding.bottom - in.bottom);
    // A layout 568 high with a top inset of 20 and no bottom inset gives 568 - (20 + 12 + 0 + 12)
    // = 524.
    s.height = layout.height - (in.top + s.padding.top + in.bottom + s.bottom_padding);
    s.minY = layout.top + in.top + s.padding.top;
    s.maxY = s.minY + s.height;
    s.width = engine::kContentWidth - s.padding.left - s.padding.right;
    s.minX = s.padding.left;
    s.maxX = s.minX + s.width;
    s.safeTop = layout.safe_top();
    s.safeHeight = layout.safe_height();
    return s;
}

const ScreenLimits& screen() {
    auto& services = app_services();
    auto& limits = services.screen;
    if (!limits) {
        assert(services.engine && "screen() before the app's engine exists");
        limits = ScreenLimits::from(services.engine->screen());
    }
    return *limits;
}

void reset_screen() { app_services().screen.reset(); }

void setMaxHeight(engine::Rect& box) {
    // The top is taken in world coordinates because maxY does not depend on the parent. A box that
    // starts below maxY gets height 0.
    const double top = box.world_bounds().y;
    box.set_size(box.width(), std::max(0.0, screen().maxY - top));
}

bool is_tall_layout(const ScreenLimits& limits) { return limits.safeHeight >= kTallLayoutMinSafeHeight; }

engine::Node& add_header_logo(engine::Group& parent) {
    auto& logo = parent.add<engine::Image>(skin().resource_path(skin().default_.logo.getFilename()), 142, 40);
    logo.set_position(83, screen().safeTop + 32).set_name("logo");
    return logo;
}

engine::Node& add_close_button(engine::Group& parent, std::function<void()> on_close) {
    const auto& icon = skin().default_.icons.close;
    auto& close = parent.add<engine::Image>(skin().resource_path(icon.getFilename()), 40, 40);
    if (auto tint = icon.getColor()) close.set_tint(*tint);
    close.set_position(288, screen().safeTop + 32).set_name("close");
    close.on_tap([on_close = std::move(on_close)](engine::TapEvent&) {
        if (on_close) {
            sounds().playGfx("button");
            on_close();
        }
        return true;
    });
    return close;
}

void place_below_close(engine::Group& view, engine::Group& content, engine::Node& close_icon, double gap) {
    const ScreenLimits& limits = screen();
    if (is_tall_layout(limits)) {
        add_header_logo(view);
        content.set_y(limits.safeTop + kTallContentTop);
    } else {
        // The icon is placed by its centre: 20 below minY it fills the band of 40, and a gap of 8
        // would start the content at minY + 48.
        close_icon.set_y(limits.minY + kCloseBand / 2);
        content.set_y(limits.minY + kCloseBand + gap);
    }
}

double content_top(const ScreenLimits& limits) {
    return is_tall_layout(limits) ? limits.safeTop + kTallContentTop : limits.minY;
}

}  // namespace wz::app
