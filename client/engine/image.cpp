/*
 * Works out an image's size and touchable area from picture files and passes drawing on to the
 * renderer. Sizes and mask pixels sit in two separate caches keyed by path, each filled on first
 * use and kept for the life of the process. Failed loads are cached too, so a file that changes or
 * appears later is not noticed.
 */
#include "client/engine/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "client/engine/console.h"
#include "client/engine/renderer.h"

namespace wz::engine {
namespace {

struct MaskData {
    int w = 0, h = 0;
    std::vector<unsigned char> value;  // grey level per pixel
};

const MaskData& mask_data(const std::string& file) {
    static std::unordered_map<std::string, MaskData> masks;
    if (auto it = masks.find(file); it != masks.end()) return it->second;
    // The entry is made before loading, so a failure leaves a 0 by 0 mask behind and is reported
    // once. References into an unordered_map survive rehashing, so callers may hold the result.
    MaskData& m = masks[file];
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        console_line("image: cannot load mask '" + file + "': " + IMG_GetError());
        return m;
    }
    // RGBA32 means bytes in the order R, G, B, A on either endianness, which the p[0]..p[3] reads
    // below rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return m;
    m.w = rgba->w;
    m.h = rgba->h;
    m.value.resize(static_cast<std::size_t>(m.w) * m.h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < m.h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < m.w; ++x) {
            const unsigned char* p = row + x * 4;
            // Luminance times coverage: transparent mask pixels hide as black ones do.
            int lum = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
            m.value[static_cast<std::size_t>(y) * m.w + x] = static_cast<unsigned char>(lum * p[3] / 255);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return m;
}

}  // namespace

PictureSize picture_size(const std::string& file) {
    static std::unordered_map<std::string, PictureSize> sizes;
    if (auto it = sizes.find(file); it != sizes.end()) return it->second;
    PictureSize s;
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
        s = {loaded->w, loaded->h};
        SDL_FreeSurface(loaded);
    } else {
        console_line("image: cannot load '" + file + "': " + IMG_GetError());
    }
    return sizes[file] = s;
}

int mask_value(const std::string& mask_file, double u, double v) {
    const MaskData& m = mask_data(mask_file);
    if (m.w == 0 || m.h == 0) return 255;  // an unreadable mask hides nothing
    // The clamp catches the far edge: with a width of 64, u = 1 gives 64, one past the last
    // column.
    int x = std::clamp(static_cast<int>(u * m.w), 0, m.w - 1);
    int y = std::clamp(static_cast<int>(v * m.h), 0, m.h - 1);
    return m.value[static_cast<std::size_t>(y) * m.w + x];
}

Image::Image(std::string file, double w, double h) : file_(std::move(file)), w_(w), h_(h) {}

Image& Image::set_file(std::string f) {
    file_ = std::move(f);
    return *this;
}

// Each axis falls back on its own, so a size of (100, 0) keeps the width and takes the picture's
// height without preserving proportions.
double Image::width() const { return w_ > 0 ? w_ : picture_size(file_).w; }
double Image::height() const { return h_ > 0 ? h_ : picture_size(file_).h; }

bool Image::hit_local(Point p) const {
    Bounds b = content_bounds();
    if (!b.contains(p)) return false;
    if (mask_.empty() || b.w <= 0 || b.h <= 0) return true;
    // The box starts at (0, 0), so dividing gives the fraction directly: x = 50 in a width of 200
    // samples the mask at 0.25. Pixels at least about half visible take the touch.
    return mask_value(mask_, p.x / b.w, p.y / b.h) >= 128;
}

void Image::draw(DrawContext& ctx) const {
    ctx.renderer.draw_picture(file_, mask_, content_bounds(), tint_, ctx);
}

}  // namespace wz::engine
