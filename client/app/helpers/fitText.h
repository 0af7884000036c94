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
void fitWidth(engine::Text& text, double width, double minSize);
// A wrapped text: shrinks it until it takes at most `lines` lines.
void fitLines(engine::Text& text, std::size_t lines, double minSize);

}  // namespace wz::app
