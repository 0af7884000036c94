/*
 * Computes node transforms, bounds and hit tests, and edits the child lists that own the tree. A
 * removal goes from Node::remove() to the parent's Group::remove(), which ends the lifetimes of
 * the whole subtree, detaches it and puts it in a list shared by all trees.
 * collect_removed_nodes() later destroys what that list holds. Changes to a child list pass
 * check_mutable() first, which throws while a WalkGuard is held on that group.
 */
#include "client/engine/node.h"

#include <stdexcept>

namespace wz::engine {
namespace {

// Built on first use and not locked, so removal and collection must stay on one thread.
std::vector<std::unique_ptr<Node>>& parked() {
    static std::vector<std::unique_ptr<Node>> p;
    return p;
}

}  // namespace

std::string_view phase_name(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::began: return "began";
        case TouchPhase::moved: return "moved";
        case TouchPhase::ended: return "ended";
        case TouchPhase::cancelled: return "cancelled";
    }
    return "?";
}

void Node::remove() {
    if (!parent_) {
        throw std::logic_error("Node::remove on '" + std::string(type_name()) + "' " + name_ +
                               " without a parent: whoever holds its unique_ptr frees it");
    }
    parent_->remove(*this);
}

// Recurses so that references to descendants expire together with the removed node, although the
// memory stays until collection.
void Node::mark_removing() {
    removing_ = true;
    lifetime_.end();
    if (is_group()) {
        for (auto& c : static_cast<Group*>(this)->children()) c->mark_removing();
    }
}

// With the default anchor of 0.5, a 200 x 100 box at (0, 0) gives (100, 50).
Point Node::anchor_point() const {
    Bounds b = content_bounds();
    return {b.x + anchor_x_ * b.w, b.y + anchor_y_ * b.h};
}

// The rightmost factor acts first: anchor to origin, scale, rotate, then move to (x, y). For a 200
// x 100 box at (300, 80) with scale 2 and a centre anchor, corner (0, 0) becomes (-100, -50), then
// (-200, -100), then (100, -20).
Affine Node::local_transform() const {
    Point ap = anchor_point();
    Affine m = Affine::translate(x_, y_);
    if (rotation_ != 0) m = m * Affine::rotate_degrees(rotation_);
    if (scale_x_ != 1 || scale_y_ != 1) m = m * Affine::scale(scale_x_, scale_y_);
    if (ap.x != 0 || ap.y != 0) m = m * Affine::translate(-ap.x, -ap.y);
    return m;
}

Affine Node::world_transform() const {
    Affine m = local_transform();
    for (const Group* p = parent_; p; p = p->parent()) m = p->local_transform() * m;
    return m;
}

Bounds Node::world_bounds() const { return world_transform().map_bounds(content_bounds()); }

bool Node::contains(Point root_point) const {
    // A transform with no inverse, such as a zero scale, makes the node miss every point.
    auto inv = world_transform().inverse();
    return inv && hit_local(inv->apply(root_point));
}

bool Node::effectively_visible() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

double Node::effective_alpha() const {
    double a = 1;
    for (const Node* n = this; n; n = n->parent_) a *= n->alpha_;
    return a;
}

Group::Group() = default;

Group::~Group() {
    // Children go last to first, the reverse of how they were built.
    while (!children_.empty()) {
        // The back link is cut first, so a child being destroyed cannot reach this half-destroyed
        // group.
        children_.back()->parent_ = nullptr;
        children_.pop_back();
    }
}

Bounds Group::world_bounds() const {
    WalkGuard guard(*this);
    // Starts empty rather than as a zero box, which could stretch the result towards the root's
    // origin. A group without children gives a zero-size box at its own origin.
    std::optional<Bounds> box;
    for (const auto& c : children_) {
        Bounds b = c->world_bounds();
        box = box ? box->united(b) : b;
    }
    if (box) return *box;
    Point o = world_transform().apply({0, 0});
    return {o.x, o.y, 0, 0};
}

bool Group::contains(Point root_point) const {
    WalkGuard guard(*this);
    for (const auto& c : children_) {
        if (c->contains(root_point)) return true;
    }
    return false;
}

void Group::check_mutable(const char* operation) const {
    // A count rather than a flag, so nested walks of one group keep it locked until the last ends.
    if (walking_ > 0) {
        throw std::logic_error(std::string("Group::") + operation + " on group '" + name() +
                               "' while its child list is being walked; make the change "
                               "from a 0 ms timer or Engine::defer() instead");
    }
}

std::size_t Group::index_of(const Node& child, const char* operation) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &child) return i;
    }
    throw std::logic_error(std::string("Group::") + operation + ": the node is not a child of group '" +
                           name() + "'; call it on node.parent()");
}

Node& Group::insert(std::unique_ptr<Node> node, std::optional<std::size_t> index) {
    check_mutable("insert");
    if (!node) throw std::logic_error("Group::insert: null node");
    if (node->parent_) {
        throw std::logic_error("Group::insert: the node already has a parent; detach() it from there first");
    }
    // Starts at this group itself; a cycle would make the loops over parents endless.
    for (const Group* g = this; g; g = g->parent()) {
        if (g == node.get()) throw std::logic_error("Group::insert: a group cannot be put inside itself");
    }
    node->parent_ = this;
    Node& ref = *node;
    // With three children, index 1 lands above the first; index 7 or none becomes 3, the top.
    std::size_t at = index && *index < children_.size() ? *index : children_.size();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    return ref;
}

// The lifetime is not ended here, so a detached node can be inserted again with its references
// still valid.
std::unique_ptr<Node> Group::detach(Node& child) {
    check_mutable("detach");
    std::size_t i = index_of(child, "detach");
    std::unique_ptr<Node> out = std::move(children_[i]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    out->parent_ = nullptr;
    return out;
}

void Group::remove(Node& child) {
    check_mutable("remove");
    child.mark_removing();
    parked().push_back(detach(child));
}

void Group::clear() {
    // Checked here too, so that even an empty group refuses the call during a walk.
    check_mutable("clear");
    while (!children_.empty()) remove(*children_.back());
}

void Group::to_front(Node& child) {
    check_mutable("to_front");
    std::size_t i = index_of(child, "to_front");
    // Taken out before the erase, which would otherwise destroy the node.
    auto p = std::move(children_[i]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    children_.push_back(std::move(p));
}

void Group::to_back(Node& child) {
    check_mutable("to_back");
    std::size_t i = index_of(child, "to_back");
    auto p = std::move(children_[i]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    children_.insert(children_.begin(), std::move(p));
}

void collect_removed_nodes() {
    // Freeing may drop callbacks whose captures remove further nodes.
    while (!parked().empty()) {
        // Moved out first, so nodes parked by destructors land in a fresh list and are freed by
        // the next round.
        auto batch = std::move(parked());
        parked().clear();
        while (!batch.empty()) batch.pop_back();
    }
}

// A removed group counts once, whatever it contains.
std::size_t removed_nodes_pending() { return parked().size(); }

}  // namespace wz::engine
