/*
 * Draws a switch from a track, a sliding knob and two labels, and flips it on a tap. tap() and
 * setValue() both update `on_` and move the knob, but tap() animates, plays a sound and reports
 * the change. paint() derives the colours from `on_`, so it must run after the state has changed.
 */
#include "client/app/controls/switch.h"

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {

Switch::Switch(engine::Engine& engine, std::optional<bool> initial, std::function<void(bool)> on_change)
    : engine_(engine), on_(initial.value_or(false)), on_change_(std::move(on_change)) {
    const auto& style = skin().default_.switch_;

    // The whole 86 x 48 takes taps, drawn or not.
    auto& area = add<engine::Rect>(kWidth, kHeight);
    area.set_anchor(0, 0).set_alpha(0).set_hit_test_invisible(true);
    area.set_name("switchArea");

    auto& track = add<engine::RoundedRect>(70, 32, style.background.getRadius());
    track.set_anchor(0, 0).set_position(8, 8).set_name("switchTrack");
    track.set_fill(style.background.getFill());

    // The radius of 0 is a placeholder; paint() below sets the skin's.
    knob_ = &add<engine::RoundedRect>(48, 48, 0);
    knob_->set_anchor(0, 0).set_name("switchKnob");

    on_label_ = &add<engine::Text>("ON", style.getFont(), 18);
    // 24 and 62 are the knob's centres in its two rest positions, 0 + 24 and 38 + 24, so the knob
    // lies behind the label of the current state.
    on_label_->set_position(24, kHeight / 2);
    off_label_ = &add<engine::Text>("OFF", style.getFont(), 18);
    off_label_->set_position(62, kHeight / 2);

    knob_->set_x(on_ ? kKnobOnX : kKnobOffX);
    paint();

    on_tap([this](engine::TapEvent&) {
        tap();
        return true;
    });
}

void Switch::paint() {
    const auto& style = skin().default_.switch_;
    const auto& knob_style = on_ ? style.on : style.off;
    knob_->set_fill(knob_style.getFill());
    knob_->set_radius(knob_style.getRadius());
    // The label on the knob takes the knob style's text colour, the other one the track's.
    on_label_->set_color(on_ ? style.on.getTextColor() : style.getTextColor());
    off_label_->set_color(on_ ? style.getTextColor() : style.off.getTextColor());
}

void Switch::setValue(bool on) {
    // A move still under way would otherwise carry the knob on to its earlier target.
    engine_.tweens().cancel(move_);
    on_ = on;
    knob_->set_x(on_ ? kKnobOnX : kKnobOffX);
    paint();
}

void Switch::tap() {
    sounds().playGfx("button");
    on_ = !on_;
    const double target = on_ ? kKnobOnX : kKnobOffX;
    // A second tap within 100 ms turns the knob round from where it is.
    engine_.tweens().cancel(move_);
    move_ = engine_.tween(*knob_, engine::TweenTargets().x_to(target),
                          engine::TweenOptions::over(kMoveMs).then([this] { paint(); }));
    // Called last, with `on_` already flipped, so getValue() agrees with the argument; an empty
    // callback is allowed.
    if (on_change_) on_change_(on_);
}

}  // namespace wz::app
