#pragma once
// A one-line text field over the platform's text input: typing, Backspace,
// the input method's composition (shown underlined at the caret until it is
// committed), Polish letters, password masking, a placeholder, a return-key
// callback and a keyboard type hint for platforms with on-screen keyboards.
//
// A tap focuses the field and takes the engine's text input; focusing another
// field or calling blur() gives it up.
#include <cstddef>
#include <functional>
#include <string>

#include "client/engine/color.h"
#include "client/engine/node.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/text_editor.h"

namespace wz::engine {

class Engine;

// What kind of on-screen keyboard suits the field. The desktop has none and
// ignores it. `no_emoji` is a text keyboard without the emoji key, `name`
// one that capitalises words.
enum class KeyboardType { text, email, number, decimal, phone, url, no_emoji, name };

struct TextFieldStyle {
    std::string font;
    double size = 16;
    Color text{0, 0, 0, 1};
    Color placeholder{0.55f, 0.55f, 0.58f, 1};
    Color background{1, 1, 1, 1};
    Color border{0.75f, 0.75f, 0.78f, 1};
    double radius = 6;
    double padding = 8;
};

class TextField : public Group {
public:
    TextField(Engine& engine, double width, double height, TextFieldStyle style);
    ~TextField() override;

    std::string_view type_name() const override { return "textField"; }
    Bounds content_bounds() const override { return {0, 0, width_, height_}; }
    Bounds world_bounds() const override { return world_transform().map_bounds(content_bounds()); }
    // No text() of its own: the shown (masked) line is a child text node, so
    // dumps and automation never see a password.

    const std::string& value() const { return editor_.text(); }
    void set_value(const std::string& utf8);
    void set_placeholder(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void set_secure(bool secure);
    bool secure() const { return secure_; }
    void set_keyboard_type(KeyboardType type) { keyboard_ = type; }
    KeyboardType keyboard_type() const { return keyboard_; }
    void set_max_length(std::size_t code_points) { editor_.set_max_length(code_points); }

    void on_change(std::function<void(const std::string&)> fn) { on_change_ = std::move(fn); }
    void on_submit(std::function<void(const std::string&)> fn) { on_submit_ = std::move(fn); }
    void on_focus_change(std::function<void(bool)> fn) { on_focus_ = std::move(fn); }

    void focus();
    void blur();
    bool focused() const { return focused_; }

    // What the engine's text input delivers while the field has the focus.
    void input_text(const std::string& utf8);
    void input_key(const std::string& key);  // "backspace", "delete", "left", "right", "home", "end", "return"
    void input_composition(const std::string& utf8, std::size_t cursor);

    // What the field shows now (masked when secure, the placeholder's text is not included).
    std::string shown_text() const;
    bool placeholder_visible() const;
    const TextEditor& editor() const { return editor_; }

private:
    void lose_focus();  // another field took the input, or blur()
    void refresh();
    void changed();

    Engine& engine_;
    double width_, height_;
    TextFieldStyle style_;
    TextEditor editor_;
    std::string placeholder_;
    bool secure_ = false, focused_ = false;
    KeyboardType keyboard_ = KeyboardType::text;
    RoundedRect* frame_ = nullptr;
    Group* clip_ = nullptr;
    Text* label_ = nullptr;
    Text* placeholder_label_ = nullptr;
    Rect* caret_ = nullptr;
    Rect* underline_ = nullptr;
    std::function<void(const std::string&)> on_change_, on_submit_;
    std::function<void(bool)> on_focus_;
};

}  // namespace wz::engine
