/*
 * Turns touch phases into listener calls on the node tree. dispatch() hit-tests the point, or uses
 * the focused node alone after the press, and deliver() offers the event along that chain until a
 * listener consumes it. The press position, the moved-far flag and the tap candidates live from
 * began to ended or cancelled, so a touch has to open with began. Nodes are held as NodeRefs
 * between calls because a listener may remove them.
 */
#include "client/engine/touch_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <string>


namespace wz::engine {
namespace {

bool takes_touches(const Node& n) {
    return (n.visible() && n.alpha() > 0) || n.hit_test_invisible();
}

// Carries the transform down the tree and maps the point back into each node's own space. Children
// are visited last to first, which puts the topmost leaf first. A group is not added itself; it
// joins the chain as the ancestor of a leaf that was hit.
void collect(const Node& node, const Affine& parent, Point p, std::vector<const Node*>& leaves) {
    if (!takes_touches(node)) return;
    Affine m = parent * node.local_transform();
    auto inv = m.inverse();
    if (!inv) return;
    Point local = inv->apply(p);
    if (node.is_group()) {
        const auto& g = static_cast<const Group&>(node);
        if (g.clip() && !g.clip()->contains(local)) return;
        Group::WalkGuard guard(g);
        const auto& kids = g.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, m, p, leaves);
        return;
    }
    if (node.hit_local(local)) leaves.push_back(&node);
}

std::string describe(const Node& n) {
    std::string s(n.type_name());
    if (!n.name().empty()) s += " '" + n.name() + "'";
    return s;
}

}  // namespace

std::vector<Node*> TouchDispatcher::hit_chain(double x, double y) const {
    std::vector<const Node*> leaves;
    collect(root_, Affine{}, {x, y}, leaves);
    std::vector<Node*> chain;
    for (const Node* leaf : leaves) {
        for (const Node* n = leaf; n; n = n->parent()) {
            // Shared ancestors are kept at their first place only. With leaf A above leaf B in
            // group G under the root, the chain is A, G, root, B, so G is asked once, and before
            // B.
            if (std::find(chain.begin(), chain.end(), n) == chain.end()) chain.push_back(const_cast<Node*>(n));
        }
    }
    return chain;
}

void TouchDispatcher::set_focus(const Node* node) { focus_ = NodeRef<>(node); }

void TouchDispatcher::deliver(const std::vector<NodeRef<>>& chain, TouchEvent ev) {
    for (const NodeRef<>& ref : chain) {
        Node* n = ref.get();  // an earlier listener may have removed it
        if (!n || !n->touch_handler()) continue;
        auto handler = n->touch_handler();  // a copy: the listener may replace itself
        ev.target = n;
        bool consumed = false;
        // A listener that throws leaves consumed false, and the event goes on to the next node.
        errors_.guard("touch listener of " + describe(*n), [&] { consumed = handler(ev); });
        if (consumed) return;
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, double x, double y, std::int64_t now_ms) {
    if (phase == TouchPhase::began) {
        if (active_) cancel(now_ms);  // a lost release: close the old touch first
        active_ = true;
        focus_ = {};
        start_x_ = last_x_ = x;
        start_y_ = last_y_ = y;
        moved_far_ = false;
        tap_candidates_.clear();
    } else if (!active_) {
        return;  // moves and releases without a press (a press that began off the window)
    }
    last_x_ = x;
    last_y_ = y;
    // Stays set for the rest of the touch: a finger that wanders off and comes back gives no tap.
    if (std::hypot(x - start_x_, y - start_y_) > kTapSlop) moved_far_ = true;

    TouchEvent ev{phase, x, y, start_x_, start_y_, nullptr, now_ms};
    std::vector<NodeRef<>> chain;
    auto hits = hit_chain(x, y);
    if (phase == TouchPhase::began) {
        for (Node* n : hits) {
            // Collected before delivery, so a touch listener that consumes the press does not rule
            // out the tap.
            if (n->tap_handler()) tap_candidates_.emplace_back(n);
        }
    }
    // The chain is built before delivery, so focus taken during one phase counts from the next. If
    // the focused node has gone, the hits are used again.
    if (Node* f = focus_.get(); f && phase != TouchPhase::began) {
        chain.emplace_back(f);
    } else {
        for (Node* n : hits) chain.emplace_back(n);
    }
    deliver(chain, ev);

    if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
        active_ = false;
        focus_ = {};
        if (phase == TouchPhase::ended && !moved_far_) {
            auto candidates = std::move(tap_candidates_);
            tap_candidates_.clear();
            for (const NodeRef<>& ref : candidates) {
                Node* n = ref.get();
                if (!n || !n->tap_handler()) continue;
                // Only a node still under the finger gets the tap.
                auto now_hits = hit_chain(x, y);
                // Tested anew for each candidate, since an earlier tap listener may have changed
                // the tree.
                if (std::find(now_hits.begin(), now_hits.end(), n) == now_hits.end()) continue;
                auto handler = n->tap_handler();
                TapEvent tap{x, y, n};
                bool consumed = false;
                errors_.guard("tap listener of " + describe(*n), [&] { consumed = handler(tap); });
                if (consumed) break;
            }
        }
        tap_candidates_.clear();
    }
}

void TouchDispatcher::cancel(std::int64_t now_ms) {
    if (active_) dispatch(TouchPhase::cancelled, last_x_, last_y_, now_ms);
}

}  // namespace wz::engine
