/*
 * Lays out a speech bubble around a given point and closes itself on a tap. The constructor
 * measures the text first, derives the body from it, then fits the pointer's base under the body
 * and traces both as one polygon. The shade, bubble, text and close mark are children of the
 * tooltip, so one fade covers them and one removal takes them away. close() is the way out, and it
 * runs the caller's callback last.
 */
#include "client/app/controls/tooltip.h"

#include <algorithm>

#include "client/app/appServices.h"
#include "client/app/helpers/fonts.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {

Tooltip& Tooltip::create(engine::Engine& engine, engine::Group& parent, double x, double y, const std::string& text,
                         std::function<void()> on_close) {
    return parent.add<Tooltip>(engine, x, y, text, std::move(on_close));
}

Tooltip::Tooltip(engine::Engine& engine, double x, double y, const std::string& text, std::function<void()> on_close)
    : DialogFrame(engine), on_close_(std::move(on_close)) {
    set_name("tooltip");
    engine::ScreenLayout screen;
    screen = engine_.screen();
    auto& shade = add<engine::Rect>(screen.width, screen.height);
    shade.set_anchor(0, 0).set_position(screen.left, screen.top).set_name("tooltipShade");
    shade.set_fill(engine::Color{0, 0, 0, 0.4f});

    auto& label = add<engine::Text>(text, regular_font(), 16);
    label.set_color(engine::Color{1, 1, 1, 1}).set_align(engine::TextAlign::centre);
    const double w = label.width() + 28, h = label.height() + 24;

    const double half = kPointerWidth / 2;
    // The body is centred on x unless that crosses an edge. With w = 200, x = 20 would give -80,
    // so left becomes -10 and is clamped to 5. For x = 310 the right end would be 410, so left
    // becomes 140 and is clamped to 308 - 200 = 108.
    double left = x - w / 2;
    if (x - w / 2 < kEdgeLeft)
        left = x - 30;
    else if (x + w / 2 > kEdgeRight)
        left = x + 30 - w;
    // A point within 30 of the screen's side would push the bubble (and its
    // text) off the screen; it stays on, and the pointer leans to the point.
    left = std::clamp(left, kBodyMinX, std::max(kBodyMinX, kBodyMaxX - w));
    const double top = y - kPointerHeight - h;
    body_ = {left, top, w, h};
    tip_ = {x, y};
    // The base stays within the body even when the tip does not lie over its middle: for x = 310,
    // left = 108 and w = 200 it would be 187 and is held at 170. The inner max keeps the clamp's
    // upper bound from falling below its lower one.
    base_from_ = std::clamp(x - left - half, 0.0, std::max(0.0, w - kPointerWidth));

    const double b = top + h;
    // Clockwise from the top left; a pointer flush with a corner shares that
    // corner, since a repeated vertex breaks the fill.
    std::vector<engine::Point> outline{{left, top}, {left + w, top}};
    if (base_from_ + kPointerWidth < w) outline.push_back({left + w, b});
    outline.push_back({left + base_from_ + kPointerWidth, b});
    outline.push_back({x, y});
    outline.push_back({left + base_from_, b});
    if (base_from_ > 0) outline.push_back({left, b});
    auto& bubble = add<engine::Polygon>(std::move(outline));
    bubble.set_anchor(0, 0).set_position(left, top).set_name("tooltipBubble");
    bubble.set_fill(engine::Color{180 / 255.0f, 0, 0, 1}).set_stroke(2, engine::Color{1, 1, 1, 1});
    // The label had to be added before the bubble, whose size depends on it, so it is raised above
    // the bubble here.
    to_front(label);
    label.set_anchor(0.5, 0).set_position(left + w / 2, top + 14).set_name("tooltipText");

    auto& mark = add<engine::Rect>(24, 24);
    mark.set_position(left + w, top).set_name("tooltipClose");
    mark.set_fill(engine::Color{0, 0, 0, 1}).set_stroke(2, engine::Color{1, 1, 1, 1});
    auto& icon = add<engine::Image>(skin().resource_path("img/close_20dp_FFFFFF_FILL0_wght300_GRAD200_opsz20.png"),
                                    24, 24);
    icon.set_position(left + w, top);

    on_touch([](engine::TouchEvent&) { return true; });
    on_tap([this](engine::TapEvent&) {
        close();
        return true;
    });
    set_alpha(0);
    engine_.tween(*this, engine::TweenTargets().fade_to(1), engine::TweenOptions::over(kFadeInMs));
}

void Tooltip::close() {
    // A close that begin_close() refuses plays no sound and runs no callback.
    if (!begin_close()) return;
    sounds().playGfx("button");
    // The callback is moved to a local because removal may end this object's life; after it no
    // member may be touched.
    auto done = std::move(on_close_);
    if (parent() && !removing()) engine::Node::remove();
    if (done) done();
}

}  // namespace wz::app
