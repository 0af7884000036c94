/*
 * Draws a board tile and animates it between its looks. Three things change separately, each with
 * its own handle: the overlay's alpha, the size of the squares and the timed return of the letter
 * colour. Each helper cancels its own handle before it applies something new, so the latest state
 * wins even when taps and feedback follow each other quickly. The letter colour switches at once,
 * while the overlay and the size are tweened.
 */
#include "client/app/controls/classic/tile.h"

#include <cmath>

#include "client/app/appServices.h"
#include "client/app/helpers/lettersPoints.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::classic {
namespace {

using engine::Easing;
using engine::TweenOptions;

const Skin::ClassicGame::BoardItem& style() { return skin().classicGame.boardItem; }

std::string letter_font() {
    // The bold font needs both the setting and a skin that has one; otherwise the normal font is
    // used.
    if (settings().getBool("global_bold").value_or(false))
        if (auto bold = style().getFont1()) return *bold;
    return style().getFont();
}

}  // namespace

Tile::Tile(engine::Engine& engine, int pozX, int pozY, bool show_value) : engine_(engine), poz_x_(pozX), poz_y_(pozY) {
    // Numbers run row by row from 1, four to a row: column 2 in row 3 is (3 - 1) * 4 + 2 = 10.
    set_name("tile" + std::to_string((pozY - 1) * 4 + pozX));
    const double radius = style().getRadius();
    base_ = &add<engine::RoundedRect>(kSize, kSize, radius);
    base_->set_fill(style().getFill());
    base_->set_name("tileBase");
    overlay_ = &add<engine::RoundedRect>(kSize, kSize, radius);
    overlay_->set_alpha(0);
    overlay_->set_name("tileOverlay");
    letter_ = &add<engine::Text>("", letter_font(), kLetterSize);
    letter_->set_name("tileLetter");
    if (show_value) {
        value_ = &add<engine::Text>("", style().getFont2(), kValueSize);
        // Measured from the tile's centre, this puts the text's right end at x = 30 and its top at
        // y = -33.
        value_->set_anchor(1, 0).set_position(kSize / 2 - 5, -kSize / 2 + 2).set_alpha(0.8).set_name("tileValue");
    }
    set_letter_colour(Look::normal);

    core_ = &add<engine::Rect>(kTouchSize, kTouchSize);
    core_->set_alpha(0).set_hit_test_invisible(true).set_name("tileTouch");
    core_->on_touch([this](engine::TouchEvent& ev) {
        // Without a listener the touch is reported as not handled; otherwise the listener's answer
        // is passed on.
        return listener_ && listener_(TileTouch{"tile", ev.phase, *this});
    });
}

void Tile::setLetter(const std::string& letter) {
    letter_->set_text(letter);
    if (value_) {
        auto points = letter_points(letter);
        // A letter without a known value leaves the corner blank.
        value_->set_text(points ? std::to_string(*points) : "");
    }
}

const std::string& Tile::getLetter() const { return *letter_->text(); }

void Tile::reset() {
    selected_ = false;
    // Running animations must stop before the normal values are set, or their next step would
    // overwrite them.
    stop_animations();
    set_letter_colour(Look::normal);
    overlay_->set_alpha(0);
    apply_size(0);
}

void Tile::setSelected() {
    selected_ = !selected_;
    if (selected_) {
        set_letter_colour(Look::selected);
        overlay_->set_fill(style().selected.getFill());
        fade_overlay(1, TweenOptions::over(kSelectFadeInMs, Easing::out_expo));
    } else {
        set_letter_colour(Look::normal);
        // The fill stays as it is, so the overlay fades out in the colour it already has.
        fade_overlay(0, TweenOptions::over(kSelectFadeOutMs));
    }
    resize(selected_);
}

void Tile::setGood() { feedback(Look::good); }
void Tile::setFound() { feedback(Look::found); }
void Tile::setWrong() { feedback(Look::wrong); }

void Tile::feedback(Look look) {
    selected_ = false;
    set_letter_colour(look);
    const auto& state = look == Look::good ? style().good : look == Look::found ? style().found : style().wrong;
    overlay_->set_fill(state.getFill());
    // Starts from transparent even if the tile was selected, so each feedback fades in fully in
    // its own colour.
    overlay_->set_alpha(0);
    const Easing in = look == Look::good ? Easing::out_expo : Easing::out_bounce;
    // The overlay takes 200 ms to appear, holds for 100 ms and fades for 300 ms, 600 ms in all.
    // The letter turns normal at 200 + 250 = 450 ms, halfway through that last fade.
    fade_overlay(1, TweenOptions::over(kFeedbackFadeInMs, in).then([this] {
        fade_overlay(0, TweenOptions::over(kFeedbackFadeOutMs, Easing::in_expo).after(kFeedbackPauseMs));
    }));
    colour_return_ =
        engine_.after(kFeedbackFadeInMs + kColourReturnMs, [this] { set_letter_colour(Look::normal); }, lifetime());
    resize(false);
}

void Tile::set_letter_colour(Look look) {
    // A return still pending from earlier feedback would otherwise reset the colour set here, for
    // example on a tile selected again right after a wrong word.
    engine_.cancel(colour_return_);
    engine::Color colour;
    switch (look) {
        case Look::normal: colour = style().getTextColor(); break;
        case Look::selected: colour = style().selected.getTextColor(); break;
        case Look::good: colour = style().good.getTextColor(); break;
        case Look::found: colour = style().found.getTextColor(); break;
        case Look::wrong: colour = style().wrong.getTextColor(); break;
    }
    letter_->set_color(colour);
    if (value_) value_->set_color(colour);
}

void Tile::fade_overlay(double to, engine::TweenOptions options) {
    engine::Engine& e = engine_;
    e.tweens().cancel(fade_);
    fade_ = e.tween(*overlay_, engine::TweenTargets().fade_to(to), std::move(options));
}

void Tile::resize(bool grown) {
    // Skins without scale-up keep the tile at its normal size.
    if (!style().getScaleUp()) return;
    engine::Engine& e = engine_;
    const double target = grown ? 1 : 0;
    e.tweens().cancel(size_);
    // Starts from the current size, so a shrink that interrupts a grow continues without a jump.
    size_ = e.tween_value(grown_, target, [this](double f) { apply_size(f); },
                           TweenOptions::over(grown ? kGrowMs : kShrinkMs), lifetime());
}

void Tile::apply_size(double grown) {
    grown_ = grown;
    // The squares change size rather than scale: the renderer keeps a texture
    // only for shapes at the screen's scale, and half-point steps keep the
    // few sizes of a grow in its cache instead of rasterising every frame.
    const double side = std::round((kSize + grown * (kGrownSize - kSize)) * 2) / 2;
    // Between 70 and 72 the side takes only five values; a grown of 0.3 gives 70.6, rounded to
    // 70.5.
    base_->set_size(side, side);
    overlay_->set_size(side, side);
    // The letter is scaled without such steps, from 1 up to 1.15.
    letter_->set_scale(1 + grown * (kGrownLetterScale - 1));
}

void Tile::stop_animations() {
    engine::Engine& e = engine_;
    // Everything is left as the animations last had it; the caller sets the final values.
    e.tweens().cancel(fade_);
    e.tweens().cancel(size_);
    e.cancel(colour_return_);
}

}  // namespace wz::app::classic
