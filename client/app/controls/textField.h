#pragma once
// `textField`: the app's text input: a rounded background from the skin's
// `default.textField` with the one-line input centred on it and a placeholder
// of the control's own, which follows the editing rather than the text alone:
// hidden when editing begins or text arrives, shown again when editing ends
// with nothing typed. The background is fully opaque while the field is being
// edited and at 80 % once editing has ended.
//
// A secure field shows one mask character per typed one, in the tree and so
// in every dump; the typed text is only reachable through getText().
#include <string>

#include "client/engine/node.h"

namespace wz::engine {
class Engine;
class RoundedRect;
class Text;
class TextField;
}  // namespace wz::engine

namespace wz::app {

class TextField : public engine::Group {
public:
    static constexpr double kWidth = 248, kHeight = 48;
    static constexpr double kInputWidth = 228, kInputHeight = 34;
    static constexpr double kFontSize = 20, kPlaceholderLeft = 10;
    static constexpr double kEditedAlpha = 1, kIdleAlpha = 0.8;

    enum class InputType { email, noEmoji, name };

    // Drawn from the top-left corner of its background.
    static TextField& create(engine::Engine& engine, engine::Group& parent);
    explicit TextField(engine::Engine& engine);
    std::string_view type_name() const override { return "textInput"; }
    engine::Bounds content_bounds() const override { return {0, 0, kWidth, kHeight}; }
    engine::Bounds world_bounds() const override { return world_transform().map_bounds(content_bounds()); }

    void setPlaceholder(const std::string& text);
    void setInputType(InputType type);
    void setSecure(bool secure);
    // Empty once destroy() has run.
    std::string getText() const;
    // Shows or hides the input alone: background and placeholder stay. A
    // hidden input lets go of the keyboard.
    void setVisible(bool visible);
    // Removes the input; the background and placeholder go with the control.
    void destroy();

    // Dismisses the keyboard if this field has it.
    void blur();
    // The input itself (null after destroy()).
    engine::TextField* input() const { return input_; }
    const engine::Text& placeholder() const { return *placeholder_; }
    const engine::RoundedRect& background() const { return *background_; }

private:
    void editing_began();
    void editing_ended();
    void text_changed(const std::string& text);

    engine::RoundedRect* background_ = nullptr;
    engine::Text* placeholder_ = nullptr;
    engine::TextField* input_ = nullptr;
};

}  // namespace wz::app
