/*
 * Shrinks a text one size step at a time, measuring it again after each font change, until it fits
 * or the minimum size ends the loop.
 */
#include "client/app/helpers/fitText.h"

#include "client/engine/text.h"

namespace wz::app {
namespace {

template <typename TooBig>
void shrink(engine::Text& text, double minSize, TooBig tooBig) {
    const std::string font = text.font_file();
    // Text still too big at minSize is left that way. Sizes drop by whole steps, so 12.5 with a
    // minimum of 10 can end at 9.5.
    for (double size = text.size(); tooBig() && size > minSize;) text.set_font(font, --size);
}

}  // namespace

void fitWidth(engine::Text& text, double width, double minSize) {
    shrink(text, minSize, [&] { return text.width() > width; });
}

void fitLines(engine::Text& text, std::size_t lines, double minSize) {
    shrink(text, minSize, [&] { return text.layout().lines.size() > lines; });
}

}  // namespace wz::app
