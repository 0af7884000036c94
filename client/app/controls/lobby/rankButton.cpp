/*
 * Draws an icon on a rounded square and answers the end of a touch with a click sound and the
 * caller's callback. The look is read from the skin once, in the constructor, so a later skin
 * change needs a new button.
 */
#include "client/app/controls/lobby/rankButton.h"

#include "client/app/controls/lobby/press.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"

namespace wz::app::lobby {

RankButton& RankButton::create(engine::Engine& engine, engine::Group& parent, std::function<void()> on_tap) {
    return parent.add<RankButton>(engine, std::move(on_tap));
}

RankButton::RankButton(engine::Engine& engine, std::function<void()> on_tap) {
    set_name("rankButton");
    const auto& look = skin().default_.button2;
    auto& background = add<engine::RoundedRect>(kSize, kSize, look.getRadius());
    background.set_anchor(0, 0);
    background.set_fill(look.getFill());
    const auto& icon = skin().default_.icons.rank;
    auto& image = add<engine::Image>(skin().resource_path(icon.getFilename()), kIconSize, kIconSize);
    // Half of 56 puts the icon at 28, 28, the middle of a square drawn from its corner.
    image.set_position(kSize / 2, kSize / 2);
    // The tint comes from the play button's text colour, while the square uses the default
    // button's style.
    image.set_tint(skin().lobby.buttonPlay.getTextColor1());
    on_press(engine, *this, {nullptr, [on = std::move(on_tap)](const engine::TouchEvent&) {
                                 // Plays even when on_tap is empty.
                                 sounds().playGfx("button");
                                 if (on) on();
                             }});
}

}  // namespace wz::app::lobby
