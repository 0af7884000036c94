#include "client/app/helpers/fitText.h"

#include "client/engine/text.h"

namespace wz::app {
namespace {

template <typename TooBig>
void shrink(engine::Text& text, double min_size, TooBig tooBig) {
    const std::string font = text.font_file();
    for (double size = text.size(); tooBig() && size > min_size;) text.set_font(font, --size);
}

}  // namespace

void fit_width(engine::Text& text, double width, double min_size) {
    shrink(text, min_size, [&] { return text.width() > width; });
}

void fit_lines(engine::Text& text, std::size_t lines, double min_size) {
    shrink(text, min_size, [&] { return text.layout().lines.size() > lines; });
}

}  // namespace wz::app
