/*
 * Walks the display tree recursively, testing a node before its children and children in their
 * stored order. The searches by predicate and text stop at the first hit, while counting,
 * `topmost` and the text listing go through the tree to the end. Hidden nodes are skipped by
 * `topmost` and `visible_texts` alone.
 */
#include "tests/support/node_search.h"

#include "client/engine/node.h"

namespace wz::app::testing {

engine::Node* find_first(const engine::Node& root, const std::function<bool(const engine::Node&)>& match) {
    // The tree is taken as const, yet the caller gets a node it may change.
    if (match(root)) return const_cast<engine::Node*>(&root);
    if (!root.is_group()) return nullptr;
    for (const auto& c : static_cast<const engine::Group&>(root).children())
        if (engine::Node* found = find_first(*c, match)) return found;
    return nullptr;
}

engine::Node* find_text(const engine::Node& root, std::string_view text) {
    return find_first(root, [&](const engine::Node& n) {
        const std::string* t = n.text();
        return t && *t == text;
    });
}

int count_nodes(const engine::Node& root, std::string_view type, std::string_view name) {
    int n = root.type_name() == type && (name.empty() || root.name() == name) ? 1 : 0;
    if (root.is_group())
        for (const auto& c : static_cast<const engine::Group&>(root).children()) n += count_nodes(*c, type, name);
    return n;
}

engine::Node* topmost(const engine::Node& root, std::string_view type) {
    // Later matches overwrite earlier ones, so a child beats its parent and a later sibling beats
    // both.
    engine::Node* found =
        root.type_name() == type && root.effectively_visible() ? const_cast<engine::Node*>(&root) : nullptr;
    if (root.is_group())
        for (const auto& c : static_cast<const engine::Group&>(root).children())
            if (engine::Node* deeper = topmost(*c, type)) found = deeper;
    return found;
}

namespace {

void collect_texts(const engine::Node& node, std::vector<std::string>& out) {
    // A hidden node ends the walk of its whole branch.
    if (!node.effectively_visible()) return;
    // A group's own text is left out, but its children are still visited.
    if (const std::string* t = node.text(); t && !node.is_group()) out.push_back(*t);
    if (node.is_group())
        for (const auto& c : static_cast<const engine::Group&>(node).children()) collect_texts(*c, out);
}

}  // namespace

std::vector<std::string> visible_texts(const engine::Node& root) {
    std::vector<std::string> out;
    collect_texts(root, out);
    return out;
}

engine::Point centre_of(const engine::Node& n) { return n.world_bounds().centre(); }

}  // namespace wz::app::testing
