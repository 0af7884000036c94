/*
 * Builds a button as a skin-coloured face with the label added after it, so the text draws on top.
 */
#include "client/app/controls/textButton.h"

#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {

TextButton::TextButton(const skin_kinds::Button& style, const std::string& label, double width, double height,
                       std::function<void()> action) {
    auto& face = add<engine::RoundedRect>(width, height, style.getRadius());
    face.set_fill(style.getFill());
    label_ = &add<engine::Text>(label, style.getFont(), kLabelSize);
    label_->set_color(style.getTextColor());
    on_tap([action = std::move(action)](engine::TapEvent&) {
        // An empty action is allowed: calling an empty std::function would throw.
        if (action) action();
        return true;
    });
}

}  // namespace wz::app
