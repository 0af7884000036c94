/*
 * Shows an icon and a number as one centred row and keeps the highest score offered so far. Any
 * change of the number goes through layout again, because its text width decides where both parts
 * start.
 */
#include "client/app/controls/miniFour/bestScore.h"

#include <string>

#include "client/app/helpers/skin.h"
#include "client/engine/image.h"
#include "client/engine/screen_layout.h"
#include "client/engine/text.h"

namespace wz::app::miniFour {

BestScore& BestScore::create(engine::Group& parent, double y, std::int64_t best) {
    return parent.add<BestScore>(y, best);
}

BestScore::BestScore(double y, std::int64_t best) : best_(best) {
    set_name("bestScore");
    set_position(0, y);
    const auto& style = skin().fourGame.timer;
    crown_ = &add<engine::Image>(skin().resource_path("img/default/crown_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png"),
                                 kCrownSize, kCrownSize);
    crown_->set_tint(style.getTextColor1()).set_anchor(0, 0.5).set_name("crown");
    number_ = &add<engine::Text>(std::to_string(best_), style.getFont2(), 24);
    number_->set_color(style.getTextColor1());
    number_->set_anchor(0, 0.5).set_name("bestNumber");
    layout();
}

void BestScore::offer(std::int64_t score) {
    // Lower scores are ignored, so the number never falls; an equal one just redraws the same
    // text.
    if (score < best_) return;
    best_ = score;
    number_->set_text(std::to_string(best_));
    layout();
}

void BestScore::layout() {
    // Crown and number centred together.
    const double left = (engine::kContentWidth - (kCrownSize + kGap + number_->width())) / 2;
    crown_->set_position(left, kHeight / 2);
    number_->set_position(left + kCrownSize + kGap, kHeight / 2);
}

}  // namespace wz::app::miniFour
