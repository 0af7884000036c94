/*
 * Pops up one text in a box sized to fit it, then slides it off to the left and hides it. show()
 * measures the text, places the box and starts a chain of two tweens whose last step makes the
 * node invisible. That visibility is also the busy flag that show() tests, so the next message
 * gets in once the chain has ended.
 */
#include "client/app/controls/royale/liveInfo.h"

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::royale {

LiveInfo& LiveInfo::create(engine::Engine& engine, engine::Group& parent, double board_top_y) {
    return parent.add<LiveInfo>(engine, board_top_y);
}

LiveInfo::LiveInfo(engine::Engine& engine, double board_top_y) : engine_(engine), board_top_(board_top_y) {
    set_name("liveInfo");
    const auto& look = skin().classicGame.message;
    box_ = &add<engine::RoundedRect>(0, 0, look.getRadius());
    box_->set_fill(look.getFill());
    box_->set_name("liveInfoBox");
    text_ = &add<engine::Text>("", look.getFont(), kFontSize);
    text_->set_color(look.getTextColor()).set_align(engine::TextAlign::centre);
    text_->set_name("liveInfoText");
    set_visible(false);
}

void LiveInfo::show(const std::string& text) {
    if (visible()) return;
    text_->set_text(text);
    // The text must be set before this, since the box takes its size from the measured text.
    const double w = text_->width() + kPadX, h = text_->height() + kPadY;
    box_->set_size(w, h);
    // The position is the centre: with h = 30 it lies 21 above the board, leaving the lower edge 6
    // above it.
    set_position(kCentreX, board_top_ - kGap - h / 2);
    set_scale(0.1);
    set_visible(true);
    engine::Engine& e = engine_;
    if (motion_) e.tweens().cancel(motion_);
    // Half a width beyond the left edge: with left = 0 and w = 120 the centre goes to -60 and the
    // right edge to 0.
    const double off_x = e.screen().left - w / 2;
    engine::NodeRef<LiveInfo> self(this);
    // Pop up, stay a second, then slide off; each step starts the next, so a
    // removed banner stops where it is.
    motion_ = e.tween(*this, engine::TweenTargets().scale_to(1),
                       engine::TweenOptions::over(kPopMs, engine::Easing::out_quad).then([self, off_x] {
                           auto* banner = self.get();
                           if (!banner) return;
                           // Storing the second tween's handle keeps `motion_` on the step now
                           // running.
                           banner->motion_ = banner->engine_.tween(
                               *banner, engine::TweenTargets().x_to(off_x),
                               engine::TweenOptions::over(kSlideMs, engine::Easing::in_quad)
                                   .after(kStayMs)
                                   .then([self] {
                                       if (auto* b = self.get()) b->set_visible(false);
                                   }));
                       }));
}

}  // namespace wz::app::royale
