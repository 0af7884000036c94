/*
 * Draws a node tree into an SDL renderer. A frame starts in draw_tree, which walks the tree with
 * draw_node, multiplying transforms and alpha on the way down and keeping a stack of clip boxes;
 * leaf nodes then call back into the fill, stroke, picture and text methods with the DrawContext
 * they were given. Shapes, turned content and rasterised text are kept as textures in
 * least-recently-used lists with a byte limit, and copied in later frames. The black clear of the
 * output is postponed until the first real draw, so drawing code has to call cover_output before
 * it touches the output. Between draws the SDL draw blend mode rests at BLEND, and methods that
 * change it put it back.
 */
#include "client/engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/engine/console.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::engine {
namespace {

// Only the alpha channel is scaled by the extra alpha; r, g and b stay unpremultiplied. Values are
// clamped before rounding, so 1.2 gives 255 and 0.5 gives 128.
SDL_Color to_sdl(Color c, double alpha) {
    auto ch = [](double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

Color lerp(Color a, Color b, double t) {
    auto l = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

double gradient_t(const Fill& f, const Bounds& box, Point p) {
    auto frac = [](double v, double lo, double len) { return len > 0 ? std::clamp((v - lo) / len, 0.0, 1.0) : 0.0; };
    switch (f.from) {
        case Fill::From::top: return frac(p.y, box.y, box.h);
        case Fill::From::bottom: return 1 - frac(p.y, box.y, box.h);
        case Fill::From::left: return frac(p.x, box.x, box.w);
        case Fill::From::right: return 1 - frac(p.x, box.x, box.w);
    }
    return 0;
}

// Twice the signed area of the triangle o, a, b: the sign tells which way the path turns at a, and
// 0 means the three points lie on one line.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Works for either winding: p is outside only when it lies on different sides of two edges. A
// point exactly on an edge or corner counts as inside, which makes triangulate reject an ear that
// touches another vertex.
bool in_triangle(Point p, Point a, Point b, Point c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping for simple polygons; enough for the handful of vertices shapes have.
std::vector<int> triangulate(const std::vector<Point>& v) {
    std::vector<int> out, idx;
    int n = static_cast<int>(v.size());
    if (n < 3) return out;
    // The sign of the shoelace sum gives the winding. The indices are reversed when it is not
    // positive, so that in the loop below a convex corner always has a positive cross product.
    double area = 0;
    for (int i = 0; i < n; ++i) area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
    for (int i = 0; i < n; ++i) idx.push_back(area > 0 ? i : n - 1 - i);
    int guard = 0;
    // Each pass cuts off one corner, so a polygon of n points needs n - 3 passes and yields n - 2
    // triangles: an L shape of 6 points gives 4. The guard only bounds the loop.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // A reflex or straight corner cannot be an ear; cutting it would cover area outside
            // the polygon or add an empty triangle.
            if (cross(v[a], v[b], v[c]) <= 0) continue;
            bool ear = true;
            for (int k : idx) {
                if (k != a && k != b && k != c && in_triangle(v[k], v[a], v[b], v[c])) { ear = false; break; }
            }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: draw what was found
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

SDL_FPoint fp(Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

// The SDL renderer is borrowed: it is not destroyed here and has to outlive this object, whose
// destructor still frees textures that belong to it.
Renderer::Renderer(SDL_Renderer* sdl, double pixels_per_point) : sdl_(sdl), ppp_(pixels_per_point) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// Pictures and texts whose loading or rasterising failed are kept as entries without a texture,
// hence the null checks.
Renderer::~Renderer() {
    for (auto& [k, t] : pictures_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
    for (auto& [k, t] : text_lru_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
    for (auto& [k, t] : shape_lru_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
}

// Takes over the texture and puts it at the front of the list. The key must not be in the cache
// yet; callers get here only after a failed lookup. Eviction runs from the back and stops at one
// entry, so the new texture survives even when it alone exceeds kCacheBytes, and the caller may go
// on using its copy of t.
void Renderer::remember_shape(const std::string& key, const Texture& t) {
    shape_lru_.emplace_front(key, t);
    shape_index_[key] = shape_lru_.begin();
    shape_bytes_ += static_cast<std::size_t>(t.w) * t.h * 4;
    while (shape_bytes_ > kCacheBytes && shape_lru_.size() > 1) {
        const Texture& old = shape_lru_.back().second;
        shape_bytes_ -= static_cast<std::size_t>(old.w) * old.h * 4;
        SDL_DestroyTexture(old.texture);
        // The index entry goes first, because the key is read from the list node that pop_back
        // destroys.
        shape_index_.erase(shape_lru_.back().first);
        shape_lru_.pop_back();
    }
}

// True when the same key was also asked for in the previous frame or earlier in this one, which
// suggests that a texture made for it will be used again. In frame 10, a key last seen in frame 9
// passes (9 + 1 >= 10) and one last seen in frame 8 does not.
bool Renderer::steady(const std::string& key) {
    auto [seen, fresh] = seen_.try_emplace(key, frame_);
    const bool was = !fresh && seen->second + 1 >= frame_;
    seen->second = frame_;
    if (seen_.size() > 4096) {
        // Keys of the last two frames stay, as they can still matter: in frame 10 those last seen
        // in frame 7 or before are dropped. The key just asked for carries the current frame and
        // is never among them.
        for (auto i = seen_.begin(); i != seen_.end();) i = i->second + 2 < frame_ ? seen_.erase(i) : std::next(i);
    }
    return was;
}

// Draws the shape through a cached texture. True means it is dealt with, including when nothing of
// it shows; false means nothing was drawn and the caller has to draw it directly. Only a, d and
// the translation of the transform are used, so a rotated or skewed one must be ruled out before
// the call.
bool Renderer::draw_cached_shape(const Shape& shape, const DrawContext& ctx) {
    if (!shape_targets_ok_) return false;
    const Affine& m = ctx.to_pixels;
    if (m.a <= 0 || m.d <= 0) return false;
    const bool screen_scale = std::abs(m.a / ppp_ - 1) <= 1e-3 && std::abs(m.d / ppp_ - 1) <= 1e-3;
    // A see-through stroke beyond the fill comes out of the texture fainter
    // than drawn directly; at the screen's scale that look is the known one.
    if (!screen_scale && shape.stroke_width() > 0 && shape.stroke_color().a < 1) return false;
    // The stroke is centred on the outline, so half of it lies outside the box; the extra 0.5
    // leaves room for the edge. A stroke of 4 gives a margin of 2.5, and a box 100 wide grows to
    // 105.
    double margin = shape.stroke_width() / 2 + 0.5;
    Bounds box = shape.content_bounds();
    Bounds grown{box.x - margin, box.y - margin, box.w + 2 * margin, box.h + 2 * margin};
    if (culled(grown, ctx)) return true;
    // At the screen's scale the texture is copied on the nearest whole pixel;
    // at another it keeps the shape's place within its first pixel, so that
    // the copy looks as the shape drawn directly would.
    Bounds dst = m.map_bounds(grown);
    double x = std::round(dst.x), y = std::round(dst.y);
    if (!screen_scale) x = std::floor(dst.x), y = std::floor(dst.y);
    // Maps the grown box into the texture. At the screen's scale its corner lands exactly on 0, 0.
    // Otherwise the fraction is kept: with dst.x = 12.3 the copy goes to x = 12 and the corner
    // lies at 0.3, so a width of 40 ends at 40.3 and needs 41 pixels.
    const Affine to_texture{m.a, 0, 0, m.d, screen_scale ? -grown.x * m.a : m.tx - x,
                            screen_scale ? -grown.y * m.d : m.ty - y};
    int tw = static_cast<int>(std::ceil(to_texture.map_bounds(grown).right()));
    int th = static_cast<int>(std::ceil(to_texture.map_bounds(grown).bottom()));
    if (tw <= 0 || th <= 0) return true;
    // A full-screen background is the shape that most needs the cache (the
    // triangle path costs tens of ms on a tall phone); anything well beyond the
    // screen is not worth the memory.
    const int limit_w = std::max(2048, out_w_ * 3 / 2), limit_h = std::max(2048, out_h_ * 3 / 2);
    if (tw > limit_w || th > limit_h) return false;
    std::string key = shape.look_key() + "@" + std::to_string(tw) + "x" + std::to_string(th);
    // Scale and sub-pixel offset change the pixels, so they belong in the key, to six decimals. At
    // the screen's scale neither is needed, since the offset depends only on the shape's own box
    // and stroke, and a shape that moves keeps its texture.
    if (!screen_scale) {
        // Appended piece by piece: GCC's -Wrestrict misreads " " + to_string() in Release.
        for (double v : {m.a, m.d, to_texture.tx, to_texture.ty}) {
            key += ' ';
            key += std::to_string(std::llround(v * 1e6));
        }
    }
    Texture t;
    if (auto it = shape_index_.find(key); it != shape_index_.end()) {
        shape_lru_.splice(shape_lru_.begin(), shape_lru_, it->second);
        t = it->second->second;
    } else {
        // Another scale is most often one a tween is changing: a texture
        // for each of its frames would be made and never used again.
        if (!screen_scale && !steady(key)) return false;
        // Painted at full alpha; ctx.alpha comes in when the texture is copied. A shape that fades
        // in or out therefore keeps using one texture, and alpha need not be in the key.
        DrawContext local{*this, to_texture, 1};
        bool painted = paint_texture(tw, th, t, [&] {
            // The fill is written as it is; the stroke is blended over it.
            fill_outline(shape.outline(), shape.convex(), box, shape.fill(), local);
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
            if (shape.stroke_width() > 0) {
                stroke_path(shape.outline(), true, shape.stroke_width(), shape.stroke_color(), local);
            }
        });
        if (!painted) return false;
        if (shape.opaque_fill()) {
            // A pixel in from the box's edges, whatever way the rasteriser rounds them.
            Bounds solid = local.to_pixels.map_bounds(shape.solid_box());
            // Rounded inwards and then one more pixel in on each side: a solid span from 2.5 to
            // 102.5 gives x0 = 4 and x1 = 101, so 97 columns are copied without blending. A span
            // too small for this sets no opaque part.
            int x0 = std::max(0, static_cast<int>(std::ceil(solid.x)) + 1);
            int y0 = std::max(0, static_cast<int>(std::ceil(solid.y)) + 1);
            int x1 = std::min(tw, static_cast<int>(std::floor(solid.right())) - 1);
            int y1 = std::min(th, static_cast<int>(std::floor(solid.bottom())) - 1);
            if (x1 > x0 && y1 > y0) t.opaque = {x0, y0, x1 - x0, y1 - y0};
        }
        remember_shape(key, t);
    }
    copy_cached(t, static_cast<float>(x), static_cast<float>(y), ctx.alpha);
    return true;
}

// Creates a target texture, clears it to transparent and runs paint with it as the render target.
// Paint starts with blending off and has to turn it on itself for whatever must go over earlier
// pixels. On success the caller owns t.texture until it hands it to remember_shape.
bool Renderer::paint_texture(int tw, int th, Texture& t, const std::function<void()>& paint) {
    t.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!t.texture) {
        // One failed creation switches off both draw_cached_shape and draw_turned for later draws,
        // so that they do not retry in every frame.
        shape_targets_ok_ = false;
        return false;
    }
    t.w = tw;
    t.h = th;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, t.texture);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    int keep_w = out_w_;
    // An output width of 0 makes culled() answer false. Without it, paint would be culled against
    // the window's size although its coordinates are those of the texture.
    out_w_ = 0;
    paint();
    out_w_ = keep_w;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(sdl_, previous);
    return true;
}

// Caches content under a rotation, as long as both axes keep the screen's scale; paint gets the
// context to draw it with. The return value means the same as in draw_cached_shape. Unlike there,
// a texture is only made once the same key has come up in consecutive frames or twice in one, so a
// spinning node is drawn directly while its angle changes.
bool Renderer::draw_turned(const std::string& look, const Bounds& local_box, const DrawContext& ctx,
                           const std::function<void(const DrawContext&)>& paint) {
    if (!shape_targets_ok_) return false;
    const Affine& m = ctx.to_pixels;
    // hypot(a, b) and hypot(c, d) are the lengths of the transformed unit axes, which a rotation
    // leaves unchanged.
    if (std::abs(std::hypot(m.a, m.b) / ppp_ - 1) > 1e-3 || std::abs(std::hypot(m.c, m.d) / ppp_ - 1) > 1e-3) return false;
    if (culled(local_box, ctx)) return true;
    // The translation is left out of both the texture and the key, so a turned node that only
    // moves finds its texture again. In return it is placed on whole pixels.
    Affine linear{m.a, m.b, m.c, m.d, 0, 0};
    Bounds px = linear.map_bounds(local_box);
    int tw = static_cast<int>(std::ceil(px.w)) + 1, th = static_cast<int>(std::ceil(px.h)) + 1;
    if (tw > 2048 || th > 2048) return false;
    auto q = [](double v) { return std::to_string(std::lround(v * 1000)); };
    std::string key = look + "@turn " + q(m.a) + " " + q(m.b) + " " + q(m.c) + " " + q(m.d);
    Texture t;
    if (auto it = shape_index_.find(key); it != shape_index_.end()) {
        shape_lru_.splice(shape_lru_.begin(), shape_lru_, it->second);
        t = it->second->second;
    } else {
        if (!steady(key)) return false;
        // The linear part is applied first and the shift after it, which moves the top left corner
        // of the turned box to 0, 0 of the texture.
        if (!paint_texture(tw, th, t, [&] { paint(DrawContext{*this, Affine::translate(-px.x, -px.y) * linear, 1}); }))
            return false;
        remember_shape(key, t);
    }
    Bounds dst = m.map_bounds(local_box);
    copy_cached(t, std::round(static_cast<float>(dst.x)), std::round(static_cast<float>(dst.y)), ctx.alpha);
    return true;
}

// Copies a cached texture with its corner at x, y in output pixels. When it is fully opaque
// overall, the part known to be solid is written without blending and only the four strips around
// it are blended.
void Renderer::copy_cached(const Texture& t, float x, float y, double alpha) {
    const Uint8 a = to_sdl({1, 1, 1, 1}, alpha).a;
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, a);
    auto copy = [&](PixelRect part) {
        if (part.w <= 0 || part.h <= 0) return;
        SDL_Rect src{part.x, part.y, part.w, part.h};
        SDL_FRect r{x + part.x, y + part.y, static_cast<float>(part.w), static_cast<float>(part.h)};
        SDL_RenderCopyF(sdl_, t.texture, &src, &r);
    };
    const PixelRect& o = t.opaque;
    if (a < 255 || o.w <= 0) {
        cover_output();
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        copy({0, 0, t.w, t.h});
        return;
    }
    // Blending an opaque pixel gives the pixel itself: only the rim around
    // the opaque part needs it, and the part can stand in for the black.
    const bool covers = clip_stack_.empty() && out_w_ > 0 && x + o.x <= 0 && y + o.y <= 0 &&
                        x + o.x + o.w >= out_w_ && y + o.y + o.h >= out_h_;
    if (covers) clear_pending_ = false;
    cover_output();
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    copy(o);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    // Top and bottom strips take the full width, left and right ones only the height between them,
    // so no pixel is blended twice. For a 100 x 50 texture with a solid part of 96 x 46 at 2, 2
    // they are 100 x 2 twice and 2 x 46 twice.
    copy({0, 0, t.w, o.y});
    copy({0, o.y + o.h, t.w, t.h - o.y - o.h});
    copy({0, o.y, o.x, o.h});
    copy({o.x + o.w, o.y, t.w - o.x - o.w, o.h});
}

// Clears the output to black once per frame, just before the first draw; a later call does
// nothing. It must come before the caller sets its draw colour, which it overwrites. While a
// texture is the render target the clear stays pending, as it is meant for the output.
void Renderer::cover_output() {
    if (!clear_pending_ || SDL_GetRenderTarget(sdl_)) return;
    clear_pending_ = false;
    // The clip is lifted so that the black reaches the whole output, and then put back from the
    // top of the stack.
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    if (!clip_stack_.empty()) {
        const PixelRect& c = clip_stack_.back();
        SDL_Rect sr{c.x, c.y, c.w - c.x, c.h - c.y};
        SDL_RenderSetClipRect(sdl_, &sr);
    }
}

// Restores the blend mode that the drawing methods expect to find between calls.
void Renderer::use_blending() { SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND); }

void Renderer::draw_tree(const Node& root, const Affine& root_to_pixels) {
    ++frame_;
    // A drawing that threw in an earlier frame leaves its clip boxes on the stack, so each frame
    // starts from an empty one.
    clip_stack_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    clear_pending_ = true;
    struct Finish {
        Renderer& r;
        ~Finish() { r.cover_output(); }  // an empty tree, or one whose drawing threw
    } finish{*this};
    draw_node(root, root_to_pixels, 1);
}

// Draws a node and what is below it, children in list order so that later ones lie on top. Alpha
// is multiplied into each leaf rather than applied to the group as a whole: a leaf at 0.5 in a
// group at 0.5 is drawn at 0.25, and overlapping children of a faded group show through each
// other.
void Renderer::draw_node(const Node& node, const Affine& parent, double alpha) {
    if (!node.visible()) return;
    alpha *= node.alpha();
    if (alpha <= 0) return;
    Affine m = parent * node.local_transform();
    if (!node.is_group()) {
        DrawContext ctx{*this, m, alpha};
        node.draw(ctx);
        return;
    }
    const auto& group = static_cast<const Group&>(node);
    // Until the guard goes out of scope, on an early return or an exception too, changes to this
    // group's child list are refused; they would invalidate the loop below.
    Group::WalkGuard guard(group);
    bool clipped = false;
    if (group.clip()) {
        Bounds c = m.map_bounds(*group.clip());
        // In the clip stack, w and h of a PixelRect hold the right and bottom edges, not sizes,
        // which is why the SDL rectangles are built with w - x and h - y. Edges are rounded
        // outwards, so 10.2 to 20.7 becomes 10 to 21. A turned clip box clips to the upright box
        // around it.
        PixelRect r{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                    static_cast<int>(std::ceil(c.right())), static_cast<int>(std::ceil(c.bottom()))};
        if (!clip_stack_.empty()) {
            const PixelRect& o = clip_stack_.back();
            // Intersected with the enclosing clip, which was itself intersected before, so the top
            // of the stack alone is the area in force.
            r = {std::max(r.x, o.x), std::max(r.y, o.y), std::min(r.w, o.w), std::min(r.h, o.h)};
        }
        if (r.w <= r.x || r.h <= r.y) return;  // nothing of it shows
        clip_stack_.push_back(r);
        SDL_Rect sr{r.x, r.y, r.w - r.x, r.h - r.y};
        SDL_RenderSetClipRect(sdl_, &sr);
        clipped = true;
    }
    for (const auto& child : group.children()) draw_node(*child, m, alpha);
    if (clipped) {
        clip_stack_.pop_back();
        if (clip_stack_.empty()) {
            SDL_RenderSetClipRect(sdl_, nullptr);
        } else {
            const PixelRect& o = clip_stack_.back();
            SDL_Rect sr{o.x, o.y, o.w - o.x, o.h - o.y};
            SDL_RenderSetClipRect(sdl_, &sr);
        }
    }
}

// True when the box lies wholly outside the output; one that just touches an edge is kept. Clip
// boxes are not considered, and with an unknown output size nothing is culled.
bool Renderer::culled(const Bounds& local_box, const DrawContext& ctx) const {
    if (out_w_ <= 0 || out_h_ <= 0) return false;
    Bounds b = ctx.to_pixels.map_bounds(local_box);
    return b.right() < 0 || b.bottom() < 0 || b.x > out_w_ || b.y > out_h_;
}

// Fills the upright rectangle around the transformed box, so under a rotation it covers more than
// the box itself.
void Renderer::fill_box(const Bounds& box, Color color, const DrawContext& ctx) {
    if (culled(box, ctx)) return;
    Bounds b = ctx.to_pixels.map_bounds(box);
    SDL_Color c = to_sdl(color, ctx.alpha);
    if (c.a == 0) return;
    cover_output();
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    SDL_FRect r{static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
    // An opaque colour blended gives the colour itself; written as it is, it is a plain fill.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(sdl_, &r);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// Fills an outline given in local coordinates. The box should be the outline's own bounds:
// culling, gradient positions and image coordinates are all taken from it. An image that could not
// be loaded draws nothing.
void Renderer::fill_outline(const std::vector<Point>& outline, bool convex, const Bounds& box, const Fill& fill,
                            const DrawContext& ctx) {
    if (fill.kind == Fill::Kind::none || outline.size() < 3 || culled(box, ctx)) return;
    const Texture* tex = nullptr;
    if (fill.kind == Fill::Kind::image) {
        tex = picture(fill.image, {});
        if (!tex) return;
    }
    std::vector<SDL_Vertex> verts;
    verts.reserve(outline.size());
    for (Point p : outline) {
        SDL_Vertex v;
        v.position = fp(ctx.to_pixels.apply(p));
        // Gradient colours are worked out at the vertices only and interpolated across each
        // triangle. An image gets white vertices, so that only the alpha affects it.
        Color c = fill.kind == Fill::Kind::gradient ? lerp(fill.color, fill.color2, gradient_t(fill, box, p))
                  : fill.kind == Fill::Kind::image  ? Color{1, 1, 1, 1}
                                                    : fill.color;
        v.color = to_sdl(c, ctx.alpha);
        v.tex_coord = {box.w > 0 ? static_cast<float>((p.x - box.x) / box.w) : 0.f,
                       box.h > 0 ? static_cast<float>((p.y - box.y) / box.h) : 0.f};
        verts.push_back(v);
    }
    std::vector<int> indices;
    if (convex) {
        // A fan around vertex 0, which is valid only for convex outlines: 5 points give 0-1-2,
        // 0-2-3 and 0-3-4.
        for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
            indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
        }
    } else {
        indices = triangulate(outline);
    }
    cover_output();
    SDL_RenderGeometry(sdl_, tex ? tex->texture : nullptr, verts.data(), static_cast<int>(verts.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

// Draws one rectangle of two triangles per segment, centred on the path. The width is in local
// units and scales with the transform. A closed path gets an extra segment from the last point
// back to the first.
void Renderer::stroke_path(const std::vector<Point>& pts, bool closed, double width, Color color,
                           const DrawContext& ctx) {
    if (pts.size() < 2 || width <= 0) return;
    SDL_Color c = to_sdl(color, ctx.alpha);
    if (c.a == 0) return;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::size_t n = closed ? pts.size() : pts.size() - 1;
    double h = width / 2;
    for (std::size_t i = 0; i < n; ++i) {
        Point a = pts[i], b = pts[(i + 1) % pts.size()];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Two equal points in a row have no direction, and dividing by their distance would spoil
        // the vertices.
        if (len == 0) continue;
        // Square caps half a width long fill the gaps at the corners.
        double ux = dx / len * h, uy = dy / len * h, nx = -uy, ny = ux;
        Point q[4] = {{a.x - ux + nx, a.y - uy + ny}, {b.x + ux + nx, b.y + uy + ny},
                      {b.x + ux - nx, b.y + uy - ny}, {a.x - ux - nx, a.y - uy - ny}};
        int base = static_cast<int>(verts.size());
        for (Point p : q) verts.push_back({fp(ctx.to_pixels.apply(p)), c, {0, 0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!verts.empty()) {
        cover_output();
        SDL_RenderGeometry(sdl_, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }
}

// Loads a picture on first use, with the mask worked into its alpha, and returns nullptr on
// failure. The returned texture stays owned by pictures_, so callers must not free it. The
// separator keeps different pairs of file and mask from running together into the same key.
const Renderer::Texture* Renderer::picture(const std::string& file, const std::string& mask) {
    std::string key = file + '\x1f' + mask;
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second.texture ? &it->second : nullptr;
    Texture& t = pictures_[key];  // a failure is remembered, so it is reported once
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        console_line("image: cannot load '" + file + "': " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    if (!mask.empty()) {
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            auto* row = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                // Sampled at pixel centres as fractions of the picture: 4 pixels across give
                // 0.125, 0.375, 0.625 and 0.875. The mask scales the alpha already there, so 200
                // under a mask of 128 becomes 100.
                int m = mask_value(mask, (x + 0.5) / rgba->w, (y + 0.5) / rgba->h);
                row[x * 4 + 3] = static_cast<Uint8>(row[x * 4 + 3] * m / 255);
            }
        }
        SDL_UnlockSurface(rgba);
    }
    t.texture = SDL_CreateTextureFromSurface(sdl_, rgba);
    t.w = rgba->w;
    t.h = rgba->h;
    SDL_FreeSurface(rgba);
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return t.texture ? &t : nullptr;
}

// Stretches the texture over the box, multiplied by the tint. Upright boxes are a plain copy with
// texture modulation; turned ones become two triangles that carry the tint in their vertices.
void Renderer::draw_texture(const Texture& t, const Bounds& box, Color tint, const DrawContext& ctx) {
    SDL_Color c = to_sdl(tint, ctx.alpha);
    if (c.a == 0) return;
    cover_output();
    const Affine& m = ctx.to_pixels;
    if (m.axis_aligned()) {
        Bounds b = m.map_bounds(box);
        SDL_FRect dst{static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
                      static_cast<float>(b.h)};
        // Text rasterised at this size is copied 1:1, on whole pixels, so it stays sharp.
        if (std::abs(b.w - t.w) < 1.5 && std::abs(b.h - t.h) < 1.5) {
            dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(t.w), static_cast<float>(t.h)};
        }
        SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t.texture, c.a);
        SDL_RenderCopyF(sdl_, t.texture, nullptr, &dst);
        return;
    }
    Point q[4] = {{box.x, box.y}, {box.right(), box.y}, {box.right(), box.bottom()}, {box.x, box.bottom()}};
    SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {fp(m.apply(q[i])), c, uv[i]};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_RenderGeometry(sdl_, t.texture, v, 4, idx, 6);
}

void Renderer::draw_picture(const std::string& file, const std::string& mask, const Bounds& box, Color tint,
                            const DrawContext& ctx) {
    // Culling comes before the lookup, so a picture is not read from disk until it is first drawn
    // on screen.
    if (culled(box, ctx)) return;
    if (const Texture* t = picture(file, mask)) draw_texture(*t, box, tint, ctx);
}

// Draws laid-out text from a texture of the whole block, rasterised on first use. A cache hit
// looks at nothing but layout.cache_key, so whatever shapes the pixels (font, size, r, g, b,
// alignment, width) has to be reflected in it. The colour's alpha is left out of the texture and
// applied in blit_text.
void Renderer::draw_text(const std::string& font, double size, const TextLayout& layout, TextAlign align,
                         const Bounds& box, Color color, const DrawContext& ctx) {
    if (layout.lines.empty() || box.w <= 0 || culled(box, ctx)) return;
    if (auto it = text_index_.find(layout.cache_key); it != text_index_.end()) {
        text_lru_.splice(text_lru_.begin(), text_lru_, it->second);
        if (it->second->second.texture) blit_text(it->second->second, layout.cache_key, box, align, color.a, ctx);
        return;
    }
    Texture t;
    // Rasterised in device pixels: size 16 at 2 pixels per point opens the font at 32. Tiny sizes
    // are raised to 1.
    TTF_Font* f = open_font(font, std::max(1, static_cast<int>(std::lround(size * ppp_))));
    if (f) {
        int skip = TTF_FontLineSkip(f);
        std::vector<SDL_Surface*> lines;
        // The surface is at least as wide as the box and grows when a rendered line turns out
        // wider, so no line is cut off.
        int w = static_cast<int>(std::ceil(box.w * ppp_));
        for (const auto& line : layout.lines) {
            // The colour goes into the glyphs: copies without colour modulation are the fast ones.
            SDL_Color rgb = to_sdl({color.r, color.g, color.b, 1}, 1);
            SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), rgb);
            lines.push_back(s);
            if (s) w = std::max(w, s->w);
        }
        int h = skip * static_cast<int>(lines.size());
        SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
        if (all) {
            SDL_FillRect(all, nullptr, SDL_MapRGBA(all->format, 0, 0, 0, 0));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                SDL_Surface* s = lines[i];
                if (!s) continue;
                // An empty line has no surface but still takes up its row. In a width of 200, a
                // line of 120 starts at 0, 80 or 40 for left, right and centre.
                int x = align == TextAlign::left ? 0 : align == TextAlign::right ? w - s->w : (w - s->w) / 2;
                SDL_Rect dst{x, static_cast<int>(i) * skip, s->w, s->h};
                // The pixels are copied with their alpha. Blending them onto the transparent
                // surface would mix the glyph edges with black, and they would look dark once
                // drawn.
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(s, nullptr, all, &dst);
            }
            t.texture = SDL_CreateTextureFromSurface(sdl_, all);
            t.w = all->w;
            t.h = all->h;
            if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(all);
        }
        for (SDL_Surface* s : lines) {
            if (s) SDL_FreeSurface(s);
        }
    }
    // A failed attempt is stored too, with no texture and 0 bytes, so the same text is not
    // rasterised again in each frame.
    text_lru_.emplace_front(layout.cache_key, t);
    text_index_[layout.cache_key] = text_lru_.begin();
    text_bytes_ += static_cast<std::size_t>(t.w) * t.h * 4;
    while (text_bytes_ > kCacheBytes && text_lru_.size() > 1) {
        const Texture& old = text_lru_.back().second;
        text_bytes_ -= static_cast<std::size_t>(old.w) * old.h * 4;
        if (old.texture) SDL_DestroyTexture(old.texture);
        text_index_.erase(text_lru_.back().first);
        text_lru_.pop_back();
    }
    if (t.texture) blit_text(t, layout.cache_key, box, align, color.a, ctx);
}

// Places a text texture by one of three ways: a 1:1 copy at the screen's scale, a cached turned
// texture when rotated, or a stretched copy for the rest. The colour's alpha and the inherited one
// are multiplied exactly once in each.
void Renderer::blit_text(const Texture& t, const std::string& key, const Bounds& box, TextAlign align, double alpha,
                         const DrawContext& ctx) {
    const Affine& m = ctx.to_pixels;
    bool native = m.axis_aligned() && std::abs(m.a / ppp_ - 1) < 0.01 && std::abs(m.d / ppp_ - 1) < 0.01;
    if (!native) {
        DrawContext faded{*this, m, ctx.alpha * alpha};
        // Text shares the shape cache here, with a prefix to tell its keys apart. Blending is off
        // while the glyphs are written into the transparent texture, so that their alpha arrives
        // unchanged, and is turned on again for ordinary copies.
        bool turned = !m.axis_aligned() && draw_turned("text " + key, box, faded, [&](const DrawContext& c) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
            draw_texture(t, box, {1, 1, 1, 1}, c);
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        });
        if (!turned) draw_texture(t, box, {1, 1, 1, static_cast<float>(alpha)}, ctx);
        return;
    }
    // At its raster size the texture is copied 1:1, aligned in the box as its
    // lines are, even when hinting made it a pixel wider or narrower.
    Bounds b = m.map_bounds(box);
    // The texture's own width is used, not the box's: with a box 100 pixels wide and a texture of
    // 101, right-aligned text starts one pixel left of the box and still ends at its right edge.
    double x = align == TextAlign::left ? b.x : align == TextAlign::right ? b.right() - t.w : b.x + (b.w - t.w) / 2;
    SDL_FRect dst{std::round(static_cast<float>(x)), std::round(static_cast<float>(b.y)), static_cast<float>(t.w),
                  static_cast<float>(t.h)};
    SDL_Color c = to_sdl({1, 1, 1, 1}, alpha * ctx.alpha);
    if (c.a == 0) return;
    cover_output();
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopyF(sdl_, t.texture, nullptr, &dst);
}

}  // namespace wz::engine
