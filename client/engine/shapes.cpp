/*
 * Builds the outlines, bounds and hit tests of the shapes and chooses how each is drawn.
 * Shape::draw first tries a cached texture, one way for axis-aligned transforms and another for
 * turned ones, and otherwise fills the outline and strokes over it. Outlines and the look key are
 * built on demand and kept until dirty_ or look_dirty_ is set, so a change to geometry or colours
 * must set the matching flag. Line skips the textures and strokes its points directly.
 */
#include "client/engine/shapes.h"

#include <cmath>

#include "client/engine/renderer.h"

namespace wz::engine {
namespace {

// Counts the edges crossed by a ray going right from p; an odd count means inside. Comparing with
// > on both ends counts a shared vertex once and skips horizontal edges, which would divide by
// zero. An empty list never enters the loop.
bool point_in_polygon(const std::vector<Point>& v, Point p) {
    bool in = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            in = !in;
        }
    }
    return in;
}

// Segments enough for a smooth curve at phone sizes, few enough to stay cheap.
int arc_segments(double radius) { return std::clamp(static_cast<int>(radius / 2), 4, 16); }

}  // namespace

// Joins everything that affects the pixels: geometry, fill and stroke. A new visual property has
// to be added here, or shapes that differ only in it would share one texture.
const std::string& Shape::look_key() const {
    if (!look_dirty_) return look_;
    look_dirty_ = false;
    auto c = [](Color x) {
        return std::to_string(x.r) + "," + std::to_string(x.g) + "," + std::to_string(x.b) + "," + std::to_string(x.a);
    };
    return look_ = geometry_key() + "|" + std::to_string(static_cast<int>(fill_.kind)) + "|" + c(fill_.color) + "|" +
           c(fill_.color2) + "|" + std::to_string(static_cast<int>(fill_.from)) + "|" + fill_.image + "|" +
           std::to_string(stroke_width_) + "|" + c(stroke_color_);
}

// A gradient needs both end colours opaque, since the colours between are mixed from them. Other
// fill kinds report false.
bool Shape::opaque_fill() const {
    if (fill_.kind == Fill::Kind::solid) return fill_.color.a >= 1;
    return fill_.kind == Fill::Kind::gradient && fill_.color.a >= 1 && fill_.color2.a >= 1;
}

void Shape::draw(DrawContext& ctx) const {
    // Unturned shapes are drawn once into a texture and then copied: the
    // software rasteriser is far slower at triangles than at copies.
    if (ctx.to_pixels.axis_aligned() && ctx.renderer.draw_cached_shape(*this, ctx)) return;
    if (!ctx.to_pixels.axis_aligned()) {
        // Half of the stroke lies outside the outline, so the texture needs a margin: a stroke of
        // 4 gives m = 2.5 and a box 5 larger in each dimension.
        double m = stroke_width_ / 2 + 0.5;
        Bounds b = content_bounds();
        bool drawn = ctx.renderer.draw_turned(look_key(), {b.x - m, b.y - m, b.w + 2 * m, b.h + 2 * m}, ctx,
                                              [this](const DrawContext& c) {
                                                  c.renderer.fill_outline(outline(), convex(), content_bounds(), fill_, c);
                                                  c.renderer.use_blending();  // the stroke blends over the fill
                                                  if (stroke_width_ > 0) {
                                                      c.renderer.stroke_path(outline(), true, stroke_width_,
                                                                             stroke_color_, c);
                                                  }
                                              });
        // False means no texture was used, for example while a tween changes the turn each frame;
        // the shape is then drawn directly below.
        if (drawn) return;
    }
    const auto& o = outline();
    Bounds box = content_bounds();
    ctx.renderer.fill_outline(o, convex(), box, fill_, ctx);
    if (stroke_width_ > 0) ctx.renderer.stroke_path(o, true, stroke_width_, stroke_color_, ctx);
}

const std::vector<Point>& Rect::outline() const {
    if (dirty_) {
        outline_ = {{0, 0}, {w_, 0}, {w_, h_}, {0, h_}};
        dirty_ = false;
    }
    return outline_;
}

std::string Rect::geometry_key() const { return "rect " + std::to_string(w_) + " " + std::to_string(h_); }

std::string RoundedRect::geometry_key() const {
    return "rrect " + std::to_string(w_) + " " + std::to_string(h_) + " " + std::to_string(radius_);
}

std::string Circle::geometry_key() const { return "circle " + std::to_string(r_); }

std::string Polygon::geometry_key() const {
    std::string k = "poly";
    for (Point p : vertices_) {
        k += ' ';
        k += std::to_string(p.x);
        k += ',';
        k += std::to_string(p.y);
    }
    return k;
}

void Rect::draw(DrawContext& ctx) const {
    // A plain unturned rectangle needs neither outline nor texture. A stroke, another fill kind or
    // a turn takes the general path.
    if (fill_.kind == Fill::Kind::solid && stroke_width_ <= 0 && ctx.to_pixels.axis_aligned()) {
        ctx.renderer.fill_box(content_bounds(), fill_.color, ctx);
        return;
    }
    Shape::draw(ctx);
}

const std::vector<Point>& RoundedRect::outline() const {
    if (!dirty_) return outline_;
    outline_.clear();
    // Limited to half the shorter side so that opposite corners cannot overlap: 100 x 40 with
    // radius 30 uses 20.
    double r = std::clamp(radius_, 0.0, std::min(w_, h_) / 2);
    if (r <= 0) {
        outline_ = {{0, 0}, {w_, 0}, {w_, h_}, {0, h_}};
    } else {
        int n = arc_segments(r);
        // The order is top right, bottom right, bottom left, top left, matching the start angles
        // from -90 degrees in quarter turns with y pointing down. The straight sides come from
        // joining the end of one arc to the start of the next.
        const Point centres[4] = {{w_ - r, r}, {w_ - r, h_ - r}, {r, h_ - r}, {r, r}};
        for (int corner = 0; corner < 4; ++corner) {
            double start = -M_PI / 2 + corner * M_PI / 2;
            // Both ends of the arc are included: r = 20 gives n = 10, so 11 points a corner and 44
            // in all.
            for (int i = 0; i <= n; ++i) {
                double a = start + (M_PI / 2) * i / n;
                outline_.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
            }
        }
    }
    dirty_ = false;
    return outline_;
}

// The full-width band between the rounded corners: 100 x 40 with radius 10 gives y 10 and height
// 20, and radius 20 leaves height 0.
Bounds RoundedRect::solid_box() const {
    double r = std::clamp(radius_, 0.0, std::min(w_, h_) / 2);
    return {0, r, w_, h_ - 2 * r};
}

bool RoundedRect::hit_local(Point p) const {
    if (!content_bounds().contains(p)) return false;
    double r = std::clamp(radius(), 0.0, std::min(w_, h_) / 2);
    // Finds the nearest point of the rectangle inset by r, then measures the distance to it. For
    // 100 x 40 with radius 10, the point (1, 1) is about 12.7 from (10, 10) and misses. The limit
    // on r keeps both clamp ranges in order.
    double cx = std::clamp(p.x, r, w_ - r), cy = std::clamp(p.y, r, h_ - r);
    return std::hypot(p.x - cx, p.y - cy) <= r;
}

const std::vector<Point>& Circle::outline() const {
    if (dirty_) {
        outline_.clear();
        // Larger circles get more segments within 12 to 64; radius 20 gives 30. The centre is at
        // (r_, r_), so the box starts at the local origin.
        int n = std::clamp(static_cast<int>(r_ * 1.5), 12, 64);
        for (int i = 0; i < n; ++i) {
            double a = 2 * M_PI * i / n;
            outline_.push_back({r_ + r_ * std::cos(a), r_ + r_ * std::sin(a)});
        }
        dirty_ = false;
    }
    return outline_;
}

bool Circle::hit_local(Point p) const { return std::hypot(p.x - r_, p.y - r_) <= r_; }

Polygon::Polygon(std::vector<Point> vertices) { set_vertices(std::move(vertices)); }

Polygon& Polygon::set_vertices(std::vector<Point> v) {
    vertices_ = std::move(v);
    look_dirty_ = true;
    // Stays empty when there are no vertices.
    box_ = {};
    if (!vertices_.empty()) {
        double l = vertices_[0].x, t = vertices_[0].y, r = l, b = t;
        for (Point p : vertices_) {
            l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
        }
        box_ = {l, t, r - l, b - t};
    }
    // Convex when every turn goes the same way.
    int sign = 0;
    convex_ = true;
    for (std::size_t i = 0; i < vertices_.size() && convex_; ++i) {
        Point a = vertices_[i], b = vertices_[(i + 1) % vertices_.size()], c = vertices_[(i + 2) % vertices_.size()];
        // The sign of this cross product is the direction of the turn at b. Collinear or repeated
        // points give 0 and are ignored, so an extra point halfway along a square's side leaves it
        // convex.
        double z = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        int s = z > 0 ? 1 : (z < 0 ? -1 : 0);
        if (s != 0 && sign != 0 && s != sign) convex_ = false;
        if (s != 0) sign = s;
    }
    return *this;
}

bool Polygon::hit_local(Point p) const { return vertices_.size() >= 3 && point_in_polygon(vertices_, p); }

// Grows the points' box by half the width on each side: (0, 0) to (10, 0) at width 4 gives {-2,
// -2, 14, 4}.
Bounds Line::content_bounds() const {
    if (points_.empty()) return {};
    double l = points_[0].x, t = points_[0].y, r = l, b = t;
    for (Point p : points_) l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
    double h = width_ / 2;
    return {l - h, t - h, r - l + width_, b - t + width_};
}

bool Line::hit_local(Point p) const {
    // Thin lines still get a reach of 1 unit to either side.
    double h = std::max(width_ / 2, 1.0);
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        Point a = points_[i], b = points_[i + 1];
        double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // t is the position along the segment nearest to p, held between its ends; a segment of
        // zero length uses its start. For (0, 0) to (10, 0), the point (12, 0) has t cut from 1.2
        // to 1 and lies 2 away.
        double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
        if (std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= h) return true;
    }
    return false;
}

void Line::draw(DrawContext& ctx) const { ctx.renderer.stroke_path(points_, false, width_, color_, ctx); }

}  // namespace wz::engine
