/*
 * Shows a label with the place below it and fades the pair as one group. Both show and hide go
 * through the same Fade, so the later call wins.
 */
#include "client/app/controls/classic/place.h"

#include <string>

#include "client/app/helpers/skin.h"
#include "client/engine/text.h"

namespace wz::app::classic {

Place& Place::create(engine::Engine& engine, engine::Group& parent) { return parent.add<Place>(engine); }

Place::Place(engine::Engine& engine) : engine_(engine) {
    set_name("place");
    const auto& look = skin().classicGame;
    auto& title = add<engine::Text>("Miejsce:", look.textPointsLabel.getFont(), 20);
    title.set_color(look.textPointsLabel.getTextColor()).set_align(engine::TextAlign::left);
    title.set_anchor(0, 0);
    value_ = &add<engine::Text>("0/0", look.textPoints.getFont(), 30);
    value_->set_color(look.textPoints.getTextColor()).set_align(engine::TextAlign::left);
    // Offset by the label's measured height, so the value stays below it whatever font the skin
    // supplies.
    value_->set_anchor(0, 0).set_y(title.height());
    set_alpha(0);
}

void Place::show(int place, int players) {
    // The text changes at once, even when the group is already visible.
    value_->set_text(std::to_string(place) + "/" + std::to_string(players));
    fade_.to(engine_, *this, 1);
}

void Place::hide() { fade_.to(engine_, *this, 0); }

}  // namespace wz::app::classic
