/*
 * Builds a statistics row in the constructor: the background goes in first, then the key and the
 * value over it, all styled from the current skin and from `even`.
 */
#include "client/app/controls/keyValueLabel.h"

#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {

KeyValueLabel::KeyValueLabel(const std::string& key, const std::string& value, bool even) {
    const auto& style = skin().default_.keyValue;
    auto& row = add<engine::RoundedRect>(kWidth, kHeight, style.getRadius());
    row.set_anchor(0, 0).set_name("keyValueRow");
    row.set_fill(even ? style.even.getFill() : style.getFill());

    key_ = &add<engine::Text>(key, style.getFont1(), 18);
    key_->set_color(even ? style.even.getTextColor1() : style.getTextColor1());
    key_->set_align(engine::TextAlign::left);
    key_->set_anchor(0, 0.5).set_position(kInset, kHeight / 2);

    value_ = &add<engine::Text>(value, style.getFont2(), 28);
    value_->set_color(even ? style.even.getTextColor2() : style.getTextColor2());
    value_->set_align(engine::TextAlign::right);
    // Anchored at its right edge, 272 - 12 = 260, so a longer value grows to the left.
    value_->set_anchor(1, 0.5).set_position(kWidth - kInset, kHeight / 2);
}

}  // namespace wz::app
