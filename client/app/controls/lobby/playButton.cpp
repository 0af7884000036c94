/*
 * Puts a "GRAJ" label on a rounded shape and turns the end of a touch into a click sound and the
 * "play" event. The constructor creates both children and then calls invalidate, which gives them
 * their colours. The same method serves later skin changes.
 */
#include "client/app/controls/lobby/playButton.h"

#include "client/app/controls/lobby/press.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/text.h"

namespace wz::app::lobby {

PlayButton& PlayButton::create(engine::Engine& engine, engine::Group& parent, double width, EventHandler on_event) {
    return parent.add<PlayButton>(engine, width, std::move(on_event));
}

PlayButton::PlayButton(engine::Engine& engine, double width, EventHandler on_event, RoundedCorners corners) {
    const auto& style = skin().lobby.buttonPlay;
    background_ = &add_button_shape(*this, width, kHeight, style.getRadius(), corners);
    background_->set_name("playButtonBackground");
    label_ = &add<engine::Text>("GRAJ", style.getFont1(), 36);
    label_->set_position(width / 2, kHeight / 2);
    // Needs background_ and label_ in place, as it uses both without a check.
    invalidate();
    // On the group, so a touch on the label counts too.
    on_press(engine, *this, {nullptr, [on = std::move(on_event)](const engine::TouchEvent&) {
                                 // The sound comes first and plays even when there is no handler.
                                 sounds().playGfx("button");
                                 if (on) on("play");
                             }});
}

// Fill, font and text colour are read again; the corner radius stays as it was at construction.
void PlayButton::invalidate() {
    const auto& style = skin().lobby.buttonPlay;
    background_->set_fill(style.getFill());
    label_->set_font(style.getFont1(), 36);
    label_->set_color(style.getTextColor1());
}

}  // namespace wz::app::lobby
