/*
 * Keeps one line of UTF-8 text and edits it by code point, with the composition held apart until
 * insert() commits real text. Incoming strings pass through clean() first, and the edits rebuild
 * the text from the parts before and after the caret. The caret must stay within 0 and length(),
 * since those cuts rely on it.
 */
#include "client/engine/widgets/text_editor.h"

#include <algorithm>
#include <vector>

#include "common/utf8.h"

namespace wz::engine {
namespace {

std::vector<char32_t> clean(std::string_view utf8) {
    std::vector<char32_t> out;
    // One malformed sequence rejects the whole string, not just the bad bytes.
    if (!utf8::is_valid(utf8)) return out;
    for (char32_t c : utf8::decode(utf8)) {
        if (c < 0x20 || c == 0x7f) continue;  // newlines and tabs too: the field is one line
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::size_t TextEditor::length() const { return utf8::length(text_); }

void TextEditor::set_text(std::string_view utf8) {
    std::vector<char32_t> cps = clean(utf8);
    // Cutting whole code points, before encoding, can't split a multi-byte letter.
    if (max_length_ && cps.size() > max_length_) cps.resize(max_length_);
    text_ = utf8::encode(cps);
    caret_ = cps.size();
    composition_.clear();
    composition_cursor_ = 0;
}

void TextEditor::set_caret(std::size_t position) { caret_ = std::min(position, length()); }

bool TextEditor::insert(std::string_view utf8) {
    // A commit ends the composition it came from.
    composition_.clear();
    composition_cursor_ = 0;
    std::vector<char32_t> add = clean(utf8);
    const std::size_t len = length();
    if (max_length_) {
        // The text can already be longer than a limit set afterwards; the test keeps the unsigned
        // subtraction from wrapping around.
        const std::size_t room = len >= max_length_ ? 0 : max_length_ - len;
        if (add.size() > room) add.resize(room);
    }
    if (add.empty()) return false;
    // Inserting "ra" into "kot" with the caret at 1 gives "kraot" and moves the caret to 3.
    text_ = utf8::substring(text_, 0, caret_) + utf8::encode(add) + utf8::substring(text_, caret_);
    caret_ += add.size();
    return true;
}

bool TextEditor::backspace() {
    // While a composition is open, the editing and arrow keys belong to the input method, so the
    // committed text and the caret stay put.
    if (!composition_.empty() || caret_ == 0) return false;
    text_ = utf8::substring(text_, 0, caret_ - 1) + utf8::substring(text_, caret_);
    --caret_;
    return true;
}

bool TextEditor::delete_forward() {
    if (!composition_.empty() || caret_ >= length()) return false;
    text_ = utf8::substring(text_, 0, caret_) + utf8::substring(text_, caret_ + 1);
    return true;
}

void TextEditor::move_left() {
    if (composition_.empty() && caret_ > 0) --caret_;
}

void TextEditor::move_right() {
    if (composition_.empty() && caret_ < length()) ++caret_;
}

void TextEditor::set_composition(std::string_view utf8, std::size_t cursor) {
    const std::vector<char32_t> cps = clean(utf8);
    composition_ = utf8::encode(cps);
    // The cursor is limited to what clean() left over: 5 becomes 3 for a composition of three code
    // points.
    composition_cursor_ = std::min(cursor, cps.size());
}

std::string TextEditor::display(std::string_view mask) const {
    const std::string shown = utf8::substring(text_, 0, caret_) + composition_ + utf8::substring(text_, caret_);
    if (mask.empty()) return shown;
    std::string masked;
    // The composition is masked too, as it is already part of the shown string.
    for (std::size_t i = utf8::length(shown); i > 0; --i) masked += mask;
    return masked;
}

// With the caret at 2 and the composition cursor at 1, three code points stand before the shown
// caret.
std::size_t TextEditor::display_caret() const { return caret_ + composition_cursor_; }

}  // namespace wz::engine
