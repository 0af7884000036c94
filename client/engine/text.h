#pragma once
// Text drawn with SDL2_ttf. Layout (line breaks, width, height) is measured
// with the font opened at the logical size, so it does not depend on the
// device or on whether a window exists; glyphs are rasterised at device pixels.
#include <memory>
#include <string>
#include <vector>

#include "client/engine/color.h"
#include "client/engine/node.h"

typedef struct _TTF_Font TTF_Font;

namespace wz::engine {

enum class TextAlign { left, centre, right };

struct TextLayout {
    std::vector<std::string> lines;
    double width = 0, height = 0, line_height = 0;
    std::string cache_key;  // names the rendered texture
};

// Fonts by (file, pixel size); nullptr (and one console line) when unreadable.
TTF_Font* open_font(const std::string& file, int pixel_size);

class Text : public Node {
public:
    Text(std::string text, std::string font_file, double size);

    std::string_view type_name() const override { return "text"; }
    const std::string* text() const override { return &text_; }
    Text& set_text(std::string t);
    const std::string& font_file() const { return font_; }
    Text& set_font(std::string file, double size);
    double size() const { return size_; }
    Color color() const { return color_; }
    Text& set_color(Color c) {
        if (!(c == color_)) color_ = c, dirty_ = true;  // the colour is part of the texture
        return *this;
    }
    TextAlign align() const { return align_; }
    Text& set_align(TextAlign a) {
        if (a != align_) align_ = a, dirty_ = true;  // the texture key carries the alignment
        return *this;
    }
    // 0: one line per "\n"; otherwise words wrap at this many points and the
    // node is this wide.
    double wrap_width() const { return wrap_; }
    Text& set_wrap_width(double w);

    const TextLayout& layout() const;
    double width() const { return layout().width; }
    double height() const { return layout().height; }
    Bounds content_bounds() const override { return {0, 0, layout().width, layout().height}; }
    void draw(DrawContext& ctx) const override;

private:
    std::string text_, font_;
    double size_;
    Color color_{1, 1, 1, 1};
    TextAlign align_ = TextAlign::centre;
    double wrap_ = 0;
    mutable bool dirty_ = true;
    mutable TextLayout layout_;
};

}  // namespace wz::engine
