#pragma once
// Looking nodes up in the display tree by what tests know of them: a name,
// a type name, a text. Depth first, the node itself included.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine/geometry.h"
#include "client/engine/node.h"

namespace wz::app::testing {

// The first node under `root` that `match` accepts.
engine::Node* find_first(const engine::Node& root, const std::function<bool(const engine::Node&)>& match);

// The first node with this name.
template <typename T = engine::Node>
T* find_named(const engine::Node& root, std::string_view name) {
    return static_cast<T*>(find_first(root, [&](const engine::Node& n) { return n.name() == name; }));
}

// The first node of the type, and of the name when one is given.
template <typename T = engine::Node>
T* find_node(const engine::Node& root, std::string_view type, std::string_view name = {}) {
    return static_cast<T*>(find_first(root, [&](const engine::Node& n) {
        return n.type_name() == type && (name.empty() || n.name() == name);
    }));
}

// The first node showing exactly `text`.
engine::Node* find_text(const engine::Node& root, std::string_view text);

int count_nodes(const engine::Node& root, std::string_view type, std::string_view name = {});

// The last visible match in drawing order: the topmost node of the type.
engine::Node* topmost(const engine::Node& root, std::string_view type);

// The texts of the visible text nodes, in drawing order.
std::vector<std::string> visible_texts(const engine::Node& root);

// Centre of a node on the stage.
engine::Point centre_of(const engine::Node& n);

}  // namespace wz::app::testing
