/*
 * Shows a crown and a number that wait off screen and slide into place. show() sets the first
 * value and slides in, while update() runs a chain: slide out, swap the text, slide in again. Both
 * raise `shown_`, so whichever comes first makes later show() calls no-ops. `slide_` holds the
 * handle of the latest slide, which is cancelled before the next one starts.
 */
#include "client/app/controls/royale/hiscore.h"

#include <string>

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/text.h"

namespace wz::app::royale {

Hiscore& Hiscore::create(engine::Engine& engine, engine::Group& parent, double rest_x, double bottom_y) {
    return parent.add<Hiscore>(engine, rest_x, bottom_y);
}

Hiscore::Hiscore(engine::Engine& engine, double rest_x, double bottom_y) : engine_(engine), rest_x_(rest_x) {
    set_name("hiscore");
    const auto color = skin().default_.text1.getTextColor();
    crown_ = &add<engine::Image>(skin().resource_path("img/default/crown_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png"),
                                 kSize, kSize);
    crown_->set_tint(color).set_anchor(0, 1).set_name("hiscoreCrown");
    number_ = &add<engine::Text>("0", skin().default_.text2.getFont(), kSize);
    number_->set_color(color).set_align(engine::TextAlign::left);
    number_->set_anchor(0, 1).set_x(kSize + kGap).set_name("hiscoreNumber");
    set_position(off_screen_x(), bottom_y);
}

double Hiscore::off_screen_x() const { return engine_.screen().right() + kOffScreen; }

void Hiscore::show(int value) {
    if (shown_) return;
    shown_ = true;
    value_ = value;
    number_->set_text(std::to_string(value));
    slide_in();
}

void Hiscore::update(int value) {
    // Equal values are dropped too. As `value_` starts at 0, an update(0) before any show() does
    // nothing, whereas show(0) does slide the badge in.
    if (value <= value_) return;
    value_ = value;
    shown_ = true;  // a later show() must not put a lower value back
    engine::Engine& e = engine_;
    if (slide_) e.tweens().cancel(slide_);
    // The callback runs 500 ms later, when the badge may have been removed, so it goes through a
    // reference it can test.
    engine::NodeRef<Hiscore> self(this);
    // The number changes while the badge is off screen; it shows the best
    // value accepted by then.
    slide_ = e.tween(*this, engine::TweenTargets().x_to(off_screen_x()),
                      engine::TweenOptions::over(kSlideMs, engine::Easing::out_quint).then([self] {
                          if (auto* badge = self.get()) {
                              badge->number_->set_text(std::to_string(badge->value_));
                              badge->slide_in();
                          }
                      }));
}

void Hiscore::slide_in() {
    engine::Engine& e = engine_;
    if (slide_) e.tweens().cancel(slide_);
    // The wait comes before the move: after update() the badge takes 500 ms out, 500 ms waiting
    // and 500 ms back in.
    slide_ = e.tween(*this, engine::TweenTargets().x_to(rest_x_),
                      engine::TweenOptions::over(kSlideMs, engine::Easing::out_back).after(kDelayMs));
}

}  // namespace wz::app::royale
