#pragma once
// Smaller type instead of text running out of its box: the skins' fonts
// differ in width, and some texts (menu titles, a link's address, card
// descriptions with their own line breaks) have a fixed box.
#include <cstddef>

namespace wz::engine {
class Text;
}

namespace wz::app {

// An unwrapped text: shrinks it until it is at most `width` points wide.
void fit_width(engine::Text& text, double width, double min_size);
// A wrapped text: shrinks it until it takes at most `lines` lines.
void fit_lines(engine::Text& text, std::size_t lines, double min_size);

}  // namespace wz::app
