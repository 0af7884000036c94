#pragma once
// The retained display tree.
//
// Groups own their children (unique_ptr). Code that builds a view keeps plain
// references to the nodes it made, which is safe while the view lives; anything
// that can outlive the view (timers, tweens, HTTP answers) holds a NodeRef,
// which watches the node's Lifetime and gives nullptr once the node is gone or
// is being removed.
//
// Removing a node (remove(), Group::remove) never frees it on the spot: it is
// detached and parked until the engine's next safe point, so a listener may
// remove its own node. A child list that is being walked (drawing, hit testing,
// dumping) refuses changes with std::logic_error.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine/geometry.h"
#include "client/engine/lifetime.h"
#include "client/engine/touch_event.h"

namespace wz::engine {

class Group;
class Renderer;

// Parameters for drawing one node: device-pixel transform and inherited alpha.
struct DrawContext {
    Renderer& renderer;
    Affine to_pixels;
    double alpha = 1;
};

class Node {
public:
    using TouchHandler = std::function<bool(TouchEvent&)>;  // true: consumed
    using TapHandler = std::function<bool(TapEvent&)>;

    Node() = default;
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Group* parent() const { return parent_; }
    // Detaches this node and frees it at the next safe point. Needs a parent.
    void remove();
    bool removing() const { return removing_; }
    // Ends when the node is removed or destroyed: what it owns stops then.
    Lifetime::Watch lifetime() const { return lifetime_.watch(); }

    const std::string& name() const { return name_; }
    Node& set_name(std::string n) { name_ = std::move(n); return *this; }

    double x() const { return x_; }
    double y() const { return y_; }
    Node& set_position(double x, double y) { x_ = x; y_ = y; return *this; }
    Node& set_x(double v) { x_ = v; return *this; }
    Node& set_y(double v) { y_ = v; return *this; }
    // Fraction of the node's own box that sits at (x, y): 0.5, 0.5 is the centre.
    double anchor_x() const { return anchor_x_; }
    double anchor_y() const { return anchor_y_; }
    Node& set_anchor(double ax, double ay) { anchor_x_ = ax; anchor_y_ = ay; return *this; }
    double scale_x() const { return scale_x_; }
    double scale_y() const { return scale_y_; }
    Node& set_scale(double s) { scale_x_ = scale_y_ = s; return *this; }
    Node& set_scale(double sx, double sy) { scale_x_ = sx; scale_y_ = sy; return *this; }
    double rotation() const { return rotation_; }  // degrees, clockwise on screen
    Node& set_rotation(double deg) { rotation_ = deg; return *this; }
    double alpha() const { return alpha_; }
    Node& set_alpha(double a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); return *this; }
    bool visible() const { return visible_; }
    Node& set_visible(bool v) { visible_ = v; return *this; }
    // Hidden or fully transparent nodes take no touches unless this is set.
    bool hit_test_invisible() const { return hit_invisible_; }
    Node& set_hit_test_invisible(bool v) { hit_invisible_ = v; return *this; }

    void on_touch(TouchHandler h) { touch_handler_ = std::move(h); }
    void on_tap(TapHandler h) { tap_handler_ = std::move(h); }
    const TouchHandler& touch_handler() const { return touch_handler_; }
    const TapHandler& tap_handler() const { return tap_handler_; }

    // Box in local coordinates before the anchor shift.
    virtual Bounds content_bounds() const { return {}; }
    // Local point that (x, y) refers to.
    virtual Point anchor_point() const;
    Affine local_transform() const;
    // Local -> root of the tree (the stage: logical content points).
    Affine world_transform() const;
    // Axis-aligned box in root coordinates; a group's box covers its children.
    virtual Bounds world_bounds() const;

    // Whether a point in root coordinates (logical points) falls on this node's
    // shape (a group: on one of its children's), whatever the transforms;
    // visibility is not considered.
    virtual bool contains(Point root_point) const;

    bool effectively_visible() const;
    double effective_alpha() const;

    virtual std::string_view type_name() const = 0;
    // The node's text, for automation ("tap-text") and dumps.
    virtual const std::string* text() const { return nullptr; }
    virtual bool is_group() const { return false; }
    // Point in local coordinates (before anchor shift) inside the node's shape.
    virtual bool hit_local(Point p) const { return content_bounds().contains(p); }
    virtual void draw(DrawContext&) const {}

private:
    friend class Group;
    friend class SceneManager;
    void mark_removing();

    Group* parent_ = nullptr;
    bool removing_ = false;
    Lifetime lifetime_;
    std::string name_;
    double x_ = 0, y_ = 0, anchor_x_ = 0.5, anchor_y_ = 0.5;
    double scale_x_ = 1, scale_y_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true, hit_invisible_ = false;
    TouchHandler touch_handler_;
    TapHandler tap_handler_;
};

// A weak reference: the node while it lives in (or out of) a tree, nullptr
// once its lifetime ended (destroyed or being removed).
template <typename T = Node>
class NodeRef {
public:
    NodeRef() = default;
    // Taking a reference does not change the node; what it gives back is the
    // node itself, as the tree holds it.
    NodeRef(const T* node) : node_(const_cast<T*>(node)), owner_(node ? node->lifetime() : Lifetime::Watch{}) {}
    NodeRef(const T& node) : NodeRef(&node) {}
    T* get() const { return owner_.expired() ? nullptr : node_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether this was taken from `node`, which the caller knows to be alive,
    // even while it is being removed.
    bool refers_to(const T& node) const { return node_ == &node; }

private:
    T* node_ = nullptr;
    Lifetime::Watch owner_;
};

// A group has no box of its own: its children are drawn and hit in its space.
class Group : public Node {
public:
    Group();
    ~Group() override;

    std::string_view type_name() const override { return "group"; }
    bool is_group() const override { return true; }
    Point anchor_point() const override { return {0, 0}; }
    Bounds world_bounds() const override;
    bool hit_local(Point) const override { return false; }
    bool contains(Point root_point) const override;

    // Builds a node of type T at the end (on top) of the child list.
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *node;
        insert(std::move(node));
        return ref;
    }
    // index: position in the child list (0 = bottom); past the end = on top.
    Node& insert(std::unique_ptr<Node> node, std::optional<std::size_t> index = std::nullopt);
    // Takes the child out, keeping it alive for the caller.
    std::unique_ptr<Node> detach(Node& child);
    // Detaches the child and frees it at the next safe point.
    void remove(Node& child);
    void clear();
    void to_front(Node& child);
    void to_back(Node& child);

    std::size_t size() const { return children_.size(); }
    Node& child(std::size_t i) const { return *children_.at(i); }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // Children are only drawn and hit inside this box (group coordinates).
    void set_clip(std::optional<Bounds> clip) { clip_ = clip; }
    const std::optional<Bounds>& clip() const { return clip_; }

    // Held while code walks the children and may call out; changes are refused.
    class WalkGuard {
    public:
        explicit WalkGuard(const Group& g) : g_(g) { ++g_.walking_; }
        ~WalkGuard() { --g_.walking_; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        const Group& g_;
    };

private:
    void check_mutable(const char* operation) const;
    std::size_t index_of(const Node& child, const char* operation) const;

    std::vector<std::unique_ptr<Node>> children_;
    std::optional<Bounds> clip_;
    mutable int walking_ = 0;
};

// Frees nodes parked by remove(). The engine calls this between frame steps.
void collect_removed_nodes();
std::size_t removed_nodes_pending();

}  // namespace wz::engine
