#pragma once
// The editing state behind a text field: committed text, the caret, and the
// composition an input method is still working on (shown, not yet part of the
// text). Positions count code points, so a Polish letter is one step for the
// caret and for Backspace.
#include <cstddef>
#include <string>
#include <string_view>

namespace wz::engine {

class TextEditor {
public:
    const std::string& text() const { return text_; }
    // Replaces the text and puts the caret at its end; ends any composition.
    void set_text(std::string_view utf8);
    std::size_t length() const;  // code points
    std::size_t caret() const { return caret_; }
    void set_caret(std::size_t position);

    // 0 means no limit. Counted in code points; input beyond it is cut off.
    void set_max_length(std::size_t n) { max_length_ = n; }

    // Committed input at the caret (SDL_TEXTINPUT). Invalid UTF-8 and control
    // characters are dropped. Returns whether the text changed.
    bool insert(std::string_view utf8);
    bool backspace();
    bool delete_forward();
    void move_left();
    void move_right();
    void home() { caret_ = 0; }
    void end() { caret_ = length(); }

    // Input method composition (SDL_TEXTEDITING): replaces the previous one;
    // an empty text ends it.
    void set_composition(std::string_view utf8, std::size_t cursor);
    const std::string& composition() const { return composition_; }

    // What the field shows: the text with the composition at the caret, or
    // one mask character per code point when `mask` is given.
    std::string display(std::string_view mask = {}) const;
    // The caret's position in display(): code points before it.
    std::size_t display_caret() const;

private:
    std::string text_;
    std::size_t caret_ = 0;
    std::string composition_;
    std::size_t composition_cursor_ = 0;
    std::size_t max_length_ = 0;
};

}  // namespace wz::engine
