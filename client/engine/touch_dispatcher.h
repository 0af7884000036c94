#pragma once
// Routes one finger (the mouse on the desktop) through the display tree.
//
// A phase goes to the touch listeners under the finger, topmost first, each
// node followed by its ancestors, until one returns true. A node that takes
// the touch focus gets the rest of that touch alone. A tap goes to the tap
// listeners when the finger lifts over the node it went down on without
// having moved more than kTapSlop points.
#include <cstdint>
#include <vector>

#include "client/engine/errors.h"
#include "client/engine/node.h"

namespace wz::engine {

class TouchDispatcher {
public:
    static constexpr double kTapSlop = 10;  // points

    TouchDispatcher(Group& root, ErrorReporter& errors) : root_(root), errors_(errors) {}

    void dispatch(TouchPhase phase, double x, double y, std::int64_t now_ms);
    // The focus lasts until the touch ends; nullptr gives it up.
    void set_focus(const Node* node);
    Node* focus() const { return focus_.get(); }
    bool touch_active() const { return active_; }
    // Ends an ongoing touch with a cancelled phase (suspension).
    void cancel(std::int64_t now_ms);

    // Nodes under the point, topmost first, each followed by its ancestors.
    std::vector<Node*> hit_chain(double x, double y) const;

private:
    void deliver(const std::vector<NodeRef<>>& chain, TouchEvent ev);

    Group& root_;
    ErrorReporter& errors_;
    NodeRef<> focus_;
    bool active_ = false;
    double start_x_ = 0, start_y_ = 0, last_x_ = 0, last_y_ = 0;
    bool moved_far_ = false;
    std::vector<NodeRef<>> tap_candidates_;
};

}  // namespace wz::engine
