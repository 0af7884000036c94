/*
 * Stacks a caption and a number and lets the owner replace either text later. Both are anchored at
 * their top centre, so new text of another length stays centred without a new position.
 */
#include "client/app/controls/lobby/headerAndValue.h"

#include "client/app/helpers/skin.h"
#include "client/engine/text.h"

namespace wz::app::lobby {

HeaderAndValue& HeaderAndValue::create(engine::Group& parent, double width) {
    return parent.add<HeaderAndValue>(width);
}

HeaderAndValue::HeaderAndValue(double width) {
    set_name("headerAndValue");
    const auto& d = skin().default_;
    header_ = &add<engine::Text>("Liczba graczy:", d.text1.getFont(), kHeaderSize);
    header_->set_color(d.text1.getTextColor());
    header_->set_anchor(0.5, 0).set_position(width / 2, 0);
    header_->set_name("header");

    value_ = &add<engine::Text>("0", d.text2.getFont(), kValueSize);
    value_->set_color(d.text2.getTextColor());
    // The number's top is set once, from the height of the first caption; the update methods
    // change only the text.
    value_->set_anchor(0.5, 0).set_position(width / 2, header_->height());
    value_->set_name("value");
}

void HeaderAndValue::updateHeader(const std::string& text) { header_->set_text(text); }

void HeaderAndValue::updateValue(const std::string& text) { value_->set_text(text); }

// Plain digits without grouping: 12345 shows as "12345".
void HeaderAndValue::updateValue(std::int64_t value) { value_->set_text(std::to_string(value)); }

}  // namespace wz::app::lobby
