/*
 * Opens fonts through a cache that lives as long as the process, and breaks a string into lines
 * with a measured width and height. Setters only mark the layout dirty; the next layout() call
 * rebuilds it, so several changes in a row cost one measurement. Drawing and the size getters go
 * through layout() too, and so can trigger that work from const methods. Without a font the layout
 * stays empty, and draw() takes the empty cache key as nothing to draw.
 */
#include "client/engine/text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>

#include "client/engine/console.h"
#include "client/engine/renderer.h"

namespace wz::engine {

TTF_Font* open_font(const std::string& file, int pixel_size) {
    // Fonts stay open for the process: a phone app uses a handful of them.
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    auto key = std::make_pair(file, pixel_size);
    // Failures are stored as nullptr and found here too, so an unreadable font is not tried again
    // on every layout.
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        console_line(std::string("text: SDL_ttf cannot start: ") + TTF_GetError());
        return fonts[key] = nullptr;
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixel_size);
    if (!f) {
        bool reported = false;
        // A null entry for the same file at another size means the failure has been reported. The
        // current pair is stored only at the end, so it cannot match itself.
        for (auto& [k, v] : fonts) reported = reported || (k.first == file && !v);
        if (!reported) console_line("text: cannot open font '" + file + "': " + TTF_GetError());
    } else {
        // Shaping through HarfBuzz when SDL_ttf has it; without it these fail harmlessly.
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, "Latn");
    }
    return fonts[key] = f;
}

Text::Text(std::string text, std::string font_file, double size)
    : text_(std::move(text)), font_(std::move(font_file)), size_(size) {}

Text& Text::set_text(std::string t) {
    if (t != text_) {
        text_ = std::move(t);
        dirty_ = true;
    }
    return *this;
}

Text& Text::set_font(std::string file, double size) {
    font_ = std::move(file);
    size_ = size;
    dirty_ = true;
    return *this;
}

Text& Text::set_wrap_width(double w) {
    wrap_ = w;
    dirty_ = true;
    return *this;
}

const TextLayout& Text::layout() const {
    if (!dirty_) return layout_;
    // Cleared before the font is opened: after a failure the empty layout stands until a setter
    // marks it dirty again.
    dirty_ = false;
    layout_ = {};
    // SDL_ttf takes whole sizes: 14.5 opens at 15, and 0.3 rounds to 0 and is raised to 1.
    TTF_Font* f = open_font(font_, std::max(1, static_cast<int>(std::lround(size_))));
    if (!f) return layout_;
    auto width_of = [f](const std::string& s) {
        int w = 0, h = 0;
        if (!s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w;
    };
    double widest = 0;
    std::size_t start = 0;
    // One pass per paragraph. Empty text still gives one empty line, and "a\n" gives "a" and an
    // empty line.
    while (true) {
        std::size_t nl = text_.find('\n', start);
        std::string para = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrap_ > 0) {
            // Greedy word wrap; a word wider than the box keeps a line of its own.
            std::string line;
            std::size_t p = 0;
            // p may equal the length after a trailing space: "a " yields "a" and then an empty
            // word, which keeps the space.
            while (p <= para.size()) {
                std::size_t sp = para.find(' ', p);
                std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
                std::string candidate = line.empty() ? word : line + " " + word;
                // With a wrap of 100, "aaa" at 60 and "aaa bbb" at 125, "aaa" is pushed and "bbb"
                // starts the next line.
                if (!line.empty() && width_of(candidate) > wrap_) {
                    layout_.lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                p = sp + 1;
            }
            // The loop pushes a line only on overflow, so the last one is still pending here.
            layout_.lines.push_back(line);
        } else {
            layout_.lines.push_back(para);
            widest = std::max(widest, static_cast<double>(width_of(para)));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    layout_.line_height = TTF_FontLineSkip(f);
    layout_.width = wrap_ > 0 ? wrap_ : widest;
    layout_.height = layout_.line_height * static_cast<double>(layout_.lines.size());
    // The separators keep neighbouring fields from running together, and the free text comes last.
    // Alpha is not in the key; draw() hands the full colour over separately.
    layout_.cache_key = font_ + '\x1f' + std::to_string(size_) + '\x1f' + std::to_string(static_cast<int>(align_)) +
                        '\x1f' + std::to_string(wrap_) + '\x1f' + std::to_string(color_.r) + ',' +
                        std::to_string(color_.g) + ',' + std::to_string(color_.b) + '\x1f' + text_;
    return layout_;
}

void Text::draw(DrawContext& ctx) const {
    const TextLayout& l = layout();
    if (l.cache_key.empty()) return;
    ctx.renderer.draw_text(font_, size_, l, align_, content_bounds(), color_, ctx);
}

}  // namespace wz::engine
