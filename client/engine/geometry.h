/*
 * Carries positions between a node's own space and the stage. Transforms are composed by
 * multiplication, applied to points or whole boxes, and inverted to bring a stage point back into
 * local space for hit tests. These are plain values without shared state.
 */
#pragma once
// Points, axis-aligned boxes and 2D affine transforms in logical points.
#include <algorithm>
#include <cmath>
#include <optional>

namespace wz::engine {

struct Point {
    double x = 0, y = 0;
};

struct Bounds {
    double x = 0, y = 0, w = 0, h = 0;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Point centre() const { return {x + w / 2, y + h / 2}; }
    // Edges count as inside here, but not in intersects(): boxes spanning x 0..10 and 10..20 both
    // contain x = 10, yet do not intersect.
    bool contains(Point p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool intersects(const Bounds& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    // A default Bounds is not neutral: it pulls the origin into the result.
    Bounds united(const Bounds& o) const {
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Turning by 90 takes (1, 0) to (0, 1), which is clockwise when y points down.
    static Affine rotate_degrees(double deg) {
        double r = deg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this * o)(p) == this(o(p))
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    std::optional<Affine> inverse() const {
        double det = a * d - b * c;
        if (std::abs(det) < 1e-12) return std::nullopt;  // scaled to nothing: nothing can be hit
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is undone after the linear part: for scale 2 and tx 10, x' = 2x + 10 inverts
        // to x = 0.5x' - 5.
        return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // No rotation, shear or flip: boxes stay boxes, so blits can be used.
    bool axis_aligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }

    // All four corners are needed because rotation can make any of them the extreme: a 10 by 10
    // box turned by 45 degrees becomes about 14.1 wide.
    Bounds map_bounds(const Bounds& r) const {
        Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                      apply({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

}  // namespace wz::engine
