/*
 * Scrolls a content group inside a clipped view by drag, flick and spring. Touches reach
 * handle_touch(), which sets the per-axis offsets while the finger is down; release() then picks a
 * motion for each axis, and update() plays it out frame by frame. Offsets grow as the content
 * moves left or up, and apply() writes them to the content with the sign reversed. When a cross
 * listener is set, a drag against the scroll direction is handed to it instead.
 */
#include "client/engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "client/engine/engine.h"

namespace wz::engine {
namespace {

// Velocity is taken from the finger's last stretch of movement; a finger
// that rested before lifting gives no flick.
constexpr std::int64_t kVelocityWindowMs = 100;
// A longer gap between the last move and the lift counts as rest, and release() then starts no
// flick.
constexpr std::int64_t kRestBeforeLiftMs = 60;
// Has to stay above kStopSpeed, or a slow flick would end on its first update.
constexpr double kMinFlickSpeed = 0.05;   // points per ms
constexpr double kStopSpeed = 0.01;       // points per ms
constexpr double kSpringTimeMs = 80;      // overshoot falls by e in this time
// The exponential never quite reaches the limit, so the spring jumps the last bit once it is
// closer than this.
constexpr double kSpringSnap = 0.5;       // points
// How far a finger goes before its drag is known to go along or across.
constexpr double kDirectionSlop = 10;     // points

}  // namespace

ScrollView::ScrollView(Engine& engine, double width, double height, ScrollOptions options)
    : engine_(engine), width_(width), height_(height), options_(options) {
    set_anchor(0, 0);
    // An invisible backdrop takes touches that fall between the content's nodes.
    backdrop_ = &add<Rect>(width, height);
    backdrop_->set_anchor(0, 0);
    backdrop_->set_alpha(0);
    // The hit test skips nodes at alpha 0 unless this is set. The backdrop is added before the
    // content, so it comes after the content's nodes in the hit order.
    backdrop_->set_hit_test_invisible(true);
    backdrop_->set_name("scrollBackdrop");
    backdrop_->on_touch([this](TouchEvent& e) { return handle_touch(e); });
    content_ = &add<Group>();
    content_->set_name("scrollContent");
    axis_[0].enabled = options.horizontal;
    axis_[1].enabled = options.vertical;
    set_clip(Bounds{0, 0, width, height});
    NodeRef<ScrollView> self(this);
    engine_.on_frame(
        [self](const FrameTime& t) {
            if (ScrollView* v = self.get()) v->update(t.now_ms);
        },
        lifetime());
}

void ScrollView::set_size(double width, double height) {
    width_ = width;
    height_ = height;
    backdrop_->set_size(width, height);
    set_clip(Bounds{0, 0, width, height});
    // Scrolling to the present place clamps the offsets to the new limits; it also stops a flick
    // or spring.
    scroll_to(scroll_x(), scroll_y());
}

// A negative width or height makes that side measured from the content again.
void ScrollView::set_content_size(double width, double height) {
    content_w_ = width;
    content_h_ = height;
    scroll_to(scroll_x(), scroll_y());
}

namespace {

// The content's extent in its own coordinates, so a scaled view (a popup
// growing in, say) measures the same as an unscaled one.
Bounds local_extent(const Group& content) {
    const auto inverse = content.world_transform().inverse();
    if (!inverse || content.size() == 0) return {};
    return inverse->map_bounds(content.world_bounds());
}

}  // namespace

double ScrollView::content_width() const {
    if (content_w_ >= 0) return content_w_;
    // Only what lies right of the origin counts: content reaching from -50 to 300 is 300 wide.
    return std::max(0.0, local_extent(*content_).right());
}

double ScrollView::content_height() const {
    if (content_h_ >= 0) return content_h_;
    return std::max(0.0, local_extent(*content_).bottom());
}

// Held at 0 or more because the clamps against this limit need an ordered range. Content 500 wide
// in a view of 320 scrolls up to 180.
double ScrollView::max_scroll_x() const { return std::max(0.0, content_width() - width_); }
double ScrollView::max_scroll_y() const { return std::max(0.0, content_height() - height_); }
double ScrollView::max_for(int axis) const { return axis == 0 ? max_scroll_x() : max_scroll_y(); }

bool ScrollView::moving() const {
    return dragging_ || axis_[0].motion != Axis::Motion::idle || axis_[1].motion != Axis::Motion::idle;
}

// Ends a flick or spring but not a drag, whose next move sets the offset again from the drag's
// origin.
void ScrollView::scroll_to(double x, double y) {
    const double wanted[2] = {x, y};
    for (int i = 0; i < 2; ++i) {
        Axis& a = axis_[i];
        a.offset = a.enabled ? std::clamp(wanted[i], 0.0, max_for(i)) : 0;
        a.velocity = 0;
        a.motion = Axis::Motion::idle;
    }
    apply();
}

// Beyond a limit the content follows at half speed: with a maximum of 100, a wanted 140 gives 120
// and a wanted -30 gives -15. Without bounce it stops at the limit.
double ScrollView::rubber_band(int axis, double wanted) const {
    const double max = max_for(axis);
    if (wanted < 0) return options_.bounce ? wanted / 2 : 0;
    if (wanted > max) return options_.bounce ? max + (wanted - max) / 2 : max;
    return wanted;
}

void ScrollView::apply() {
    const double before_x = content_->x(), before_y = content_->y();
    content_->set_position(-axis_[0].offset, -axis_[1].offset);
    if (on_scroll_ && (content_->x() != before_x || content_->y() != before_y)) on_scroll_(scroll_x(), scroll_y());
}

// Adopts a touch that began elsewhere. Replayed as a press, the event makes its position the
// drag's origin and takes the focus, so later phases come to the backdrop.
void ScrollView::take_over(const TouchEvent& event) {
    TouchEvent began = event;
    began.phase = TouchPhase::began;
    handle_touch(began);
}

// Across has a meaning only when exactly one axis scrolls. In a vertical view a move of (12, 5)
// goes across; (5, 12) and an exact diagonal do not.
bool ScrollView::goes_across(double dx, double dy) const {
    if (axis_[0].enabled == axis_[1].enabled) return false;
    return axis_[1].enabled ? std::abs(dx) > std::abs(dy) : std::abs(dy) > std::abs(dx);
}

bool ScrollView::pass_across(const TouchEvent& event) {
    TouchEvent copy = event;
    // release() is not reached for a touch the listener owns, so the drag state is cleared here,
    // before calling out.
    if (event.phase == TouchPhase::ended || event.phase == TouchPhase::cancelled) {
        dragging_ = false;
        samples_.clear();
        owner_ = DragOwner::view;
    }
    return cross_listener_ ? cross_listener_(copy) : false;
}

bool ScrollView::handle_touch(const TouchEvent& event) {
    // The listener gets the event as it came, not converted to the view's own points.
    if (owner_ == DragOwner::cross && event.phase != TouchPhase::began) return pass_across(event);
    // Finger positions in the view's own points, whatever scale it is shown at.
    TouchEvent e = event;
    if (const auto inverse = world_transform().inverse()) {
        const Point p = inverse->apply({event.x, event.y});
        e.x = p.x;
        e.y = p.y;
    }
    switch (e.phase) {
        case TouchPhase::began:
            dragging_ = true;
            finger_x0_ = e.x;
            finger_y0_ = e.y;
            // A press stops a running flick or spring where it is, so drag_origin may lie beyond
            // the limits.
            for (auto& a : axis_) {
                a.drag_origin = a.offset;
                a.velocity = 0;
                a.motion = Axis::Motion::idle;
            }
            samples_.assign(1, Sample{e.time_ms, e.x, e.y});
            owner_ = cross_listener_ ? DragOwner::undecided : DragOwner::view;
            cross_began_ = event;
            cross_began_.target = nullptr;  // replayed after this call
            // The rest of this touch is ours even when the finger leaves the view.
            engine_.touches().set_focus(backdrop_);
            return true;
        case TouchPhase::moved: {
            if (!dragging_) return false;
            const double moved[2] = {e.x - finger_x0_, e.y - finger_y0_};
            // Until the direction is known the view scrolls with the finger; a drag that turns out
            // to go across has that undone below.
            if (owner_ == DragOwner::undecided && std::hypot(moved[0], moved[1]) > kDirectionSlop) {
                owner_ = goes_across(moved[0], moved[1]) ? DragOwner::cross : DragOwner::view;
                if (owner_ == DragOwner::cross) {
                    // Back to where the finger found the content; the rest is the listener's.
                    for (auto& a : axis_) a.offset = a.drag_origin;
                    apply();
                    // The stored press goes first, so the listener sees the touch from its
                    // beginning.
                    pass_across(cross_began_);
                    return pass_across(event);
                }
            }
            for (int i = 0; i < 2; ++i) {
                Axis& a = axis_[i];
                if (!a.enabled) continue;
                // Undo the half-speed of an earlier overshoot, so the content
                // stays under the finger when it comes back in bounds.
                const double max = max_for(i);
                double origin = a.drag_origin;
                // An offset of -15 stands for a pull of 30, so the origin becomes -30: an unmoved
                // finger gives -15 again, and a move of -30 brings the content exactly to 0.
                if (origin < 0) origin *= 2;
                if (origin > max) origin = max + (origin - max) * 2;
                a.offset = rubber_band(i, origin - moved[i]);
            }
            // Old samples are dropped below, but two always stay, as release() needs a pair to
            // work out a speed.
            samples_.push_back({e.time_ms, e.x, e.y});
            while (samples_.size() > 2 && e.time_ms - samples_.front().t > kVelocityWindowMs) samples_.pop_front();
            apply();
            return true;
        }
        case TouchPhase::ended:
        case TouchPhase::cancelled:
            if (!dragging_) return false;
            // A cancelled touch gives no flick, though an axis beyond its limits still springs
            // back.
            release(e.time_ms, e.phase == TouchPhase::ended);
            return true;
    }
    return false;
}

void ScrollView::release(std::int64_t time_ms, bool with_velocity) {
    dragging_ = false;
    last_update_ms_ = time_ms;
    double speed[2] = {0, 0};
    if (with_velocity && samples_.size() >= 2) {
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        const double dt = static_cast<double>(last.t - first.t);
        if (dt > 0 && time_ms - last.t <= kRestBeforeLiftMs) {
            // Reversed because offsets grow as the finger goes left or up: 40 points up in 80 ms
            // is a speed of 0.5.
            speed[0] = -(last.x - first.x) / dt;
            speed[1] = -(last.y - first.y) / dt;
        }
    }
    samples_.clear();
    for (int i = 0; i < 2; ++i) {
        Axis& a = axis_[i];
        if (!a.enabled) continue;
        // Being out of bounds outranks speed, so a fast release there springs back instead of
        // gliding on.
        if (a.offset < 0 || a.offset > max_for(i)) {
            a.motion = Axis::Motion::spring;
        } else if (std::abs(speed[i]) >= kMinFlickSpeed) {
            a.motion = Axis::Motion::flick;
            a.velocity = speed[i];
        } else {
            a.motion = Axis::Motion::idle;
        }
    }
}

void ScrollView::update(std::int64_t now_ms) {
    if (dragging_ || !moving()) {
        last_update_ms_ = now_ms;
        return;
    }
    // release() takes its time from the touch event, so a frame stamped earlier would give a
    // negative step; it counts as zero.
    const double dt = static_cast<double>(std::max<std::int64_t>(0, now_ms - last_update_ms_));
    last_update_ms_ = now_ms;
    if (dt == 0) return;
    for (int i = 0; i < 2; ++i) {
        Axis& a = axis_[i];
        const double max = max_for(i);
        if (a.motion == Axis::Motion::flick) {
            // Exponential slow-down, integrated exactly so frame length doesn't matter.
            const double tau = options_.time_constant_ms;
            const double decay = std::exp(-dt / tau);
            // At speed 1 with a time constant of 300 ms, the glide covers about 297 points before
            // it falls to kStopSpeed.
            a.offset += a.velocity * tau * (1 - decay);
            a.velocity *= decay;
            if (a.offset < 0 || a.offset > max) {
                // A flick stops dead at the edge; only a drag can overshoot.
                a.offset = std::clamp(a.offset, 0.0, max);
                a.velocity = 0;
                a.motion = Axis::Motion::idle;
            } else if (std::abs(a.velocity) < kStopSpeed) {
                a.velocity = 0;
                a.motion = Axis::Motion::idle;
            }
        } else if (a.motion == Axis::Motion::spring) {
            // The nearer limit is the target, worked out each frame in case the content's size
            // changed. An overshoot of 30 is down to about 11 after 80 ms.
            const double target = std::clamp(a.offset, 0.0, max);
            a.offset = target + (a.offset - target) * std::exp(-dt / kSpringTimeMs);
            if (std::abs(a.offset - target) < kSpringSnap) {
                a.offset = target;
                a.motion = Axis::Motion::idle;
            }
        }
    }
    apply();
}

}  // namespace wz::engine
