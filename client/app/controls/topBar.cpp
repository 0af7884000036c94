/*
 * Decides once, at creation, whether a screen gets a header band or just a close button, and
 * places the button accordingly. The other methods follow that choice through shown_.
 */
#include "client/app/controls/topBar.h"

#include "client/app/helpers/screen.h"
#include "client/app/helpers/skin.h"
#include "client/engine/image.h"
#include "client/engine/screen_layout.h"
#include "client/engine/shapes.h"

namespace wz::app {

TopBar& TopBar::create(engine::Group& parent, std::function<void()> on_close) {
    const ScreenLimits& s = screen();
    auto& bar = parent.add<TopBar>();
    bar.set_position(s.minX, s.minY).set_name("topBar");
    // With 568 points of content the band needs a safe height of at least 620.
    bar.shown_ = s.safeHeight >= engine::kContentHeight + kHeight;
    if (bar.shown_) {
        auto& strip = bar.add<engine::Rect>(s.width, kHeight);
        strip.set_fill(engine::Fill::none());
        strip.set_anchor(0, 0).set_name("topBarStrip");
        auto& logo = add_header_logo(bar);
        logo.set_anchor(0, 0).set_position(0, 0);
        auto& close = add_close_button(bar, std::move(on_close));
        close.set_anchor(1, 0).set_position(s.width, 0);
        bar.close_ = engine::NodeRef<>(close);
    } else {
        bar.set_visible(false);
        // The button is added to the parent because the bar is invisible here and would hide its
        // children.
        auto& close = add_close_button(parent, std::move(on_close));
        close.set_anchor(1, 0).set_position(s.maxX, s.minY);
        bar.close_ = engine::NodeRef<>(close);
    }
    return bar;
}

double TopBar::content_y() const { return y() + height() + (shown_ ? screen().padding.top : 0); }

void TopBar::setCloseY(double y) {
    if (shown_) return;
    // The reference yields null once the button is gone.
    if (engine::Node* close = close_.get()) close->set_anchor(1, 0.5).set_y(y);
}

}  // namespace wz::app
