#pragma once
// Filled and stroked shapes. Each one describes itself as an outline in local
// coordinates; the renderer fills and strokes outlines.
#include <string>
#include <vector>

#include "client/engine/color.h"
#include "client/engine/node.h"

namespace wz::engine {

class Shape : public Node {
public:
    const Fill& fill() const { return fill_; }
    Shape& set_fill(Fill f) { fill_ = std::move(f); look_dirty_ = true; return *this; }
    Shape& set_fill(Color c) { return set_fill(Fill::solid(c)); }
    Shape& set_stroke(double width, Color color) {
        stroke_width_ = width;
        stroke_color_ = color;
        look_dirty_ = true;
        return *this;
    }
    double stroke_width() const { return stroke_width_; }
    Color stroke_color() const { return stroke_color_; }

    // Closed outline in local coordinates; convex ones are filled as a fan.
    virtual const std::vector<Point>& outline() const = 0;
    // Names the outline's geometry, for the renderer's cache of drawn shapes.
    virtual std::string geometry_key() const = 0;
    // Fill, stroke and geometry: equal keys draw equal pictures.
    const std::string& look_key() const;
    virtual bool convex() const { return true; }
    // A box in local coordinates that the fill covers edge to edge, and that
    // ends up fully opaque when the fill is (empty when there is no such box).
    virtual Bounds solid_box() const { return {}; }
    bool opaque_fill() const;
    void draw(DrawContext& ctx) const override;

protected:
    Fill fill_ = Fill::solid({1, 1, 1, 1});
    double stroke_width_ = 0;
    Color stroke_color_{0, 0, 0, 1};
    mutable bool look_dirty_ = true;  // geometry setters set it too

private:
    mutable std::string look_;
};

class Rect : public Shape {
public:
    Rect(double w = 0, double h = 0) : w_(w), h_(h) {}
    std::string_view type_name() const override { return "rect"; }
    double width() const { return w_; }
    double height() const { return h_; }
    Rect& set_size(double w, double h) { w_ = w; h_ = h; dirty_ = look_dirty_ = true; return *this; }
    Bounds content_bounds() const override { return {0, 0, w_, h_}; }
    const std::vector<Point>& outline() const override;
    std::string geometry_key() const override;
    Bounds solid_box() const override { return content_bounds(); }
    void draw(DrawContext& ctx) const override;

protected:
    double w_, h_;
    mutable bool dirty_ = true;
    mutable std::vector<Point> outline_;
};

class RoundedRect : public Rect {
public:
    RoundedRect(double w = 0, double h = 0, double radius = 0) : Rect(w, h), radius_(radius) {}
    std::string_view type_name() const override { return "roundedRect"; }
    double radius() const { return radius_; }
    RoundedRect& set_radius(double r) { radius_ = r; dirty_ = look_dirty_ = true; return *this; }
    const std::vector<Point>& outline() const override;
    std::string geometry_key() const override;
    // The band between the corners' arcs.
    Bounds solid_box() const override;
    bool hit_local(Point p) const override;
    void draw(DrawContext& ctx) const override { Shape::draw(ctx); }

private:
    double radius_;
};

class Circle : public Shape {
public:
    explicit Circle(double radius = 0) : r_(radius) {}
    std::string_view type_name() const override { return "circle"; }
    double radius() const { return r_; }
    Circle& set_radius(double r) { r_ = r; dirty_ = look_dirty_ = true; return *this; }
    Bounds content_bounds() const override { return {0, 0, 2 * r_, 2 * r_}; }
    const std::vector<Point>& outline() const override;
    std::string geometry_key() const override;
    bool hit_local(Point p) const override;

private:
    double r_;
    mutable bool dirty_ = true;
    mutable std::vector<Point> outline_;
};

// Any simple polygon, convex or not; the anchor refers to its bounding box.
class Polygon : public Shape {
public:
    explicit Polygon(std::vector<Point> vertices = {});
    std::string_view type_name() const override { return "polygon"; }
    Polygon& set_vertices(std::vector<Point> v);
    Bounds content_bounds() const override { return box_; }
    const std::vector<Point>& outline() const override { return vertices_; }
    bool convex() const override { return convex_; }
    std::string geometry_key() const override;
    bool hit_local(Point p) const override;

private:
    std::vector<Point> vertices_;
    Bounds box_;
    bool convex_ = true;
};

// An open line strip; its points are relative to (x, y), no anchor shift.
class Line : public Node {
public:
    explicit Line(std::vector<Point> points = {}, double width = 1, Color color = {1, 1, 1, 1})
        : points_(std::move(points)), width_(width), color_(color) {}
    std::string_view type_name() const override { return "line"; }
    Line& set_points(std::vector<Point> p) { points_ = std::move(p); return *this; }
    Line& append(Point p) { points_.push_back(p); return *this; }
    const std::vector<Point>& points() const { return points_; }
    Line& set_stroke(double width, Color color) { width_ = width; color_ = color; return *this; }
    Point anchor_point() const override { return {0, 0}; }
    Bounds content_bounds() const override;
    bool hit_local(Point p) const override;
    void draw(DrawContext& ctx) const override;

private:
    std::vector<Point> points_;
    double width_;
    Color color_;
};

}  // namespace wz::engine
