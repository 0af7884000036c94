#pragma once
// A clipped viewport over content that can be larger than it. A finger drags
// the content; past the ends it follows at half speed and springs back on
// release; a flick keeps it moving and slows it down on its own.
//
// Movement after the finger lifts is computed in update(now_ms), which the
// engine's frame loop calls (the view registers itself when an engine
// exists); nothing here reads a clock, so a test can step it exactly.
#include <cstdint>
#include <deque>
#include <functional>

#include "client/engine/node.h"
#include "client/engine/shapes.h"

namespace wz::engine {

class Engine;

struct ScrollOptions {
    bool vertical = true;
    bool horizontal = false;
    bool bounce = true;  // false: the content stops hard at its ends
    // How fast a flick dies out: the speed falls by e every time_constant_ms.
    double time_constant_ms = 325;
};

class ScrollView : public Group {
public:
    ScrollView(Engine& engine, double width, double height, ScrollOptions options = {});

    std::string_view type_name() const override { return "scrollView"; }
    Bounds content_bounds() const override { return {0, 0, width_, height_}; }
    Bounds world_bounds() const override { return world_transform().map_bounds(content_bounds()); }

    // Add the scrolled nodes here; (0, 0) is the top left of the view when
    // nothing is scrolled.
    Group& content() { return *content_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void set_size(double width, double height);

    // How far the content reaches. Until it is set, the content's own bounds
    // (from its origin) are used.
    void set_content_size(double width, double height);
    double content_width() const;
    double content_height() const;

    // How far the view is scrolled: 0 at the top (left), up to
    // max_scroll_y() at the bottom; beyond that only while bouncing.
    double scroll_x() const { return axis_[0].offset; }
    double scroll_y() const { return axis_[1].offset; }
    double max_scroll_x() const;
    double max_scroll_y() const;
    // Jumps to a position (clamped to the ends) and stops any movement.
    void scroll_to(double x, double y);
    bool moving() const;

    // Called with the new (scroll_x, scroll_y) whenever it changes.
    void on_scroll(std::function<void(double, double)> fn) { on_scroll_ = std::move(fn); }

    // For content nodes that handle touches themselves (buttons in a list):
    // hand over a touch that turned into a drag, so the view scrolls from here.
    void take_over(const TouchEvent& event);

    // For a view that scrolls one way only, over something that turns pages
    // the other way: a drag that goes more across than along the view is
    // handed to `listener` from its first touch on (the finger positions as
    // the view got them), and the view stays where it was.
    void pass_cross_drags_to(std::function<bool(TouchEvent&)> listener) { cross_listener_ = std::move(listener); }

    // Advances a flick or a spring-back to now_ms.
    void update(std::int64_t now_ms);

    // The view's own touch handling (its backdrop node forwards here).
    bool handle_touch(const TouchEvent& event);

private:
    struct Axis {
        bool enabled = false;
        double offset = 0;
        double velocity = 0;  // offset points per ms
        double drag_origin = 0;
        enum class Motion { idle, flick, spring } motion = Motion::idle;
    };
    struct Sample {
        std::int64_t t;
        double x, y;
    };

    enum class DragOwner { undecided, view, cross };

    double max_for(int axis) const;
    // Whether a drag this far (view points) belongs to the cross listener.
    bool goes_across(double dx, double dy) const;
    bool pass_across(const TouchEvent& event);
    double rubber_band(int axis, double wanted) const;
    void apply();
    void release(std::int64_t time_ms, bool with_velocity);

    Engine& engine_;
    double width_, height_;
    ScrollOptions options_;
    Rect* backdrop_;
    Group* content_;
    double content_w_ = -1, content_h_ = -1;
    Axis axis_[2];
    bool dragging_ = false;
    double finger_x0_ = 0, finger_y0_ = 0;
    std::deque<Sample> samples_;
    std::int64_t last_update_ms_ = 0;
    std::function<void(double, double)> on_scroll_;
    std::function<bool(TouchEvent&)> cross_listener_;
    DragOwner owner_ = DragOwner::view;
    TouchEvent cross_began_;
};

}  // namespace wz::engine
