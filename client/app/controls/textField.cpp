/*
 * Joins a skin-drawn background and placeholder to the engine's one-line input, which holds the
 * text and the keyboard focus. The constructor wires the input's focus, submit and change events
 * to three private handlers, and these alone switch the placeholder and the background's alpha.
 * destroy() takes the input away and leaves input_ null, so the methods that use it test it first.
 */
#include "client/app/controls/textField.h"

#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/text_field.h"

namespace wz::app {
namespace {

engine::KeyboardType keyboard_for(TextField::InputType type) {
    switch (type) {
        case TextField::InputType::email: return engine::KeyboardType::email;
        case TextField::InputType::noEmoji: return engine::KeyboardType::no_emoji;
        case TextField::InputType::name: return engine::KeyboardType::name;
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return engine::KeyboardType::text;
}

}  // namespace

TextField& TextField::create(engine::Engine& engine, engine::Group& parent) { return parent.add<TextField>(engine); }

TextField::TextField(engine::Engine& engine) {
    set_anchor(0, 0);
    const auto& style = skin().default_.textField;
    background_ = &add<engine::RoundedRect>(kWidth, kHeight, style.getRadius());
    background_->set_anchor(0, 0);
    background_->set_fill(style.getFill());
    background_->set_name("textInputBackground");

    placeholder_ = &add<engine::Text>("", style.getFont2(), kFontSize);
    placeholder_->set_align(engine::TextAlign::left).set_color(style.getTextColor2());
    placeholder_->set_anchor(0, 0.5).set_position(kPlaceholderLeft, kHeight / 2);
    placeholder_->set_name("placeholder");

    // The input draws no frame of its own: the background is the field.
    engine::TextFieldStyle input_style;
    input_style.font = style.getFont1();
    input_style.size = kFontSize;
    input_style.text = style.getTextColor1();
    input_style.background = {0, 0, 0, 0};
    input_style.border = {0, 0, 0, 0};
    input_style.radius = 0;
    input_style.padding = 0;
    input_ = &add<engine::TextField>(engine, kInputWidth, kInputHeight, input_style);
    // Leaves (248 - 228) / 2 = 10 points at each side and (48 - 34) / 2 = 7 above and below. That
    // 10 equals kPlaceholderLeft, so with no padding typed text starts where the placeholder does.
    input_->set_position((kWidth - kInputWidth) / 2, (kHeight - kInputHeight) / 2);
    input_->on_focus_change([this](bool focused) {
        if (focused) editing_began();
        else editing_ended();
    });
    // Submitting may be followed by a loss of focus as well; editing_ended() can run twice with
    // the same result.
    input_->on_submit([this](const std::string&) { editing_ended(); });
    input_->on_change([this](const std::string& text) { text_changed(text); });
}

void TextField::setPlaceholder(const std::string& text) { placeholder_->set_text(text); }

void TextField::setInputType(InputType type) {
    if (input_) input_->set_keyboard_type(keyboard_for(type));
}

void TextField::setSecure(bool secure) {
    if (input_) input_->set_secure(secure);
}

std::string TextField::getText() const { return input_ ? input_->value() : std::string(); }

void TextField::setVisible(bool visible) {
    if (!input_) return;
    // Focus is given up while the input is still visible.
    if (!visible) input_->blur();
    input_->set_visible(visible);
}

void TextField::destroy() {
    if (!input_) return;
    input_->blur();
    remove(*input_);
    // From here getText() gives an empty string and the other calls on the input do nothing.
    input_ = nullptr;
}

void TextField::blur() {
    if (input_) input_->blur();
}

void TextField::editing_began() {
    if (getText().empty()) placeholder_->set_visible(false);
    background_->set_alpha(kEditedAlpha);
}

void TextField::editing_ended() {
    if (getText().empty()) placeholder_->set_visible(true);
    background_->set_alpha(kIdleAlpha);
}

void TextField::text_changed(const std::string& text) {
    // Covers text that arrives without focus. Deleting all of it does not bring the placeholder
    // back; that waits for editing_ended().
    if (!text.empty()) placeholder_->set_visible(false);
    background_->set_alpha(kEditedAlpha);
}

}  // namespace wz::app
