#pragma once
// Draws the display tree's primitives on an SDL renderer (a window's or the
// software renderer of an offscreen surface) and caches their textures.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/engine/color.h"
#include "client/engine/geometry.h"
#include "client/engine/node.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace wz::engine {

struct TextLayout;
enum class TextAlign;

class Renderer {
public:
    // pixels_per_point: device pixels per logical point, the raster size of text.
    Renderer(SDL_Renderer* sdl, double pixels_per_point);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    double pixels_per_point() const { return ppp_; }
    void set_output_size(int w, int h) { out_w_ = w; out_h_ = h; }

    // Walks the tree and draws it over an opaque black output; root_to_pixels
    // maps root coordinates to pixels. The black is left out when the first
    // thing drawn covers the whole output opaquely.
    void draw_tree(const Node& root, const Affine& root_to_pixels);

    // Primitives for Node::draw. Points are local; ctx maps them to pixels.
    void fill_outline(const std::vector<Point>& outline, bool convex, const Bounds& box, const Fill& fill,
                      const DrawContext& ctx);
    void stroke_path(const std::vector<Point>& points, bool closed, double width, Color color,
                     const DrawContext& ctx);
    void fill_box(const Bounds& box, Color color, const DrawContext& ctx);  // axis-aligned fast path
    void draw_picture(const std::string& file, const std::string& mask, const Bounds& box, Color tint,
                      const DrawContext& ctx);
    void draw_text(const std::string& font, double size, const TextLayout& layout, TextAlign align,
                   const Bounds& box, Color color, const DrawContext& ctx);

    // Draws the shape from a texture of its look at this pixel scale, making
    // it on first use; at another scale than the screen's only once the same
    // scale was drawn the frame before. False when there is no texture for
    // it (draw it directly).
    bool draw_cached_shape(const class Shape& shape, const DrawContext& ctx);
    // The same for a turned node at the screen's scale: once the same turn
    // was drawn the frame before (a still node, not one a tween is turning),
    // it is painted into a texture by paint and copied from then on.
    bool draw_turned(const std::string& look, const Bounds& local_box, const DrawContext& ctx,
                     const std::function<void(const DrawContext&)>& paint);

    void use_blending();
    std::size_t cached_text_textures() const { return text_lru_.size(); }
    std::size_t cached_shape_textures() const { return shape_lru_.size(); }

private:
    struct PixelRect {
        int x, y, w, h;
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        PixelRect opaque{0, 0, 0, 0};  // texture pixels known to be fully opaque: copied without blending
    };
    const Texture* picture(const std::string& file, const std::string& mask);
    void draw_texture(const Texture& t, const Bounds& box, Color tint, const DrawContext& ctx);
    void blit_text(const Texture& t, const std::string& key, const Bounds& box, TextAlign align, double alpha,
                   const DrawContext& ctx);
    bool culled(const Bounds& local_box, const DrawContext& ctx) const;
    // True when key was asked for the frame before too; remembers this frame.
    bool steady(const std::string& key);
    // A whole-pixel 1:1 copy of a cached texture with its top-left corner at (x, y).
    void copy_cached(const Texture& t, float x, float y, double alpha);
    // Clears the output to black if nothing has covered it yet this frame.
    void cover_output();
    // A new transparent tw x th texture painted by paint (no culling inside it);
    // false when the renderer cannot draw into textures, which stops caching.
    bool paint_texture(int tw, int th, Texture& t, const std::function<void()>& paint);
    // Puts a new shape texture at the front and evicts the oldest past the budget.
    void remember_shape(const std::string& key, const Texture& t);
    void draw_node(const Node& node, const Affine& parent, double alpha);

    SDL_Renderer* sdl_;
    double ppp_;
    int out_w_ = 0, out_h_ = 0;
    std::unordered_map<std::string, Texture> pictures_;
    // Text and shape textures, most recently used first, each cache kept
    // under this many bytes of pixels.
    static constexpr std::size_t kCacheBytes = 32u << 20;
    std::size_t text_bytes_ = 0, shape_bytes_ = 0;
    std::list<std::pair<std::string, Texture>> text_lru_;
    std::unordered_map<std::string, std::list<std::pair<std::string, Texture>>::iterator> text_index_;
    std::list<std::pair<std::string, Texture>> shape_lru_;
    std::unordered_map<std::string, std::list<std::pair<std::string, Texture>>::iterator> shape_index_;
    bool shape_targets_ok_ = true;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, std::uint64_t> seen_;  // key -> last frame asked for
    std::vector<PixelRect> clip_stack_;  // x, y, right, bottom
    bool clear_pending_ = false;
};

}  // namespace wz::engine
