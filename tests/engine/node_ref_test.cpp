#include <gtest/gtest.h>

#include "client/engine/shapes.h"
#include "tests/engine/engine_fixture.h"

namespace wz::engine::testing {
namespace {

using NodeRefTest = EngineTest;

TEST_F(NodeRefTest, FindsTheNodeOutOfTheTreeButNotOnceRemovedOrFreed) {
    auto& group = engine->stage().add<Group>();
    auto& child = group.add<Rect>(10, 10);
    NodeRef<Group> group_ref(group);
    NodeRef<Rect> child_ref(child);

    // Taken out but kept alive by the caller: still the same node.
    std::unique_ptr<Node> held = engine->stage().detach(group);
    EXPECT_EQ(group_ref.get(), &group);
    EXPECT_EQ(child_ref.get(), &child);
    engine->stage().insert(std::move(held));

    // Removal reaches the children at once, before the next safe point frees them.
    group.Node::remove();
    EXPECT_EQ(group_ref.get(), nullptr);
    EXPECT_EQ(child_ref.get(), nullptr);
    EXPECT_EQ(NodeRef<Rect>(child).get(), nullptr);  // taken while being removed
    engine->run_frame();
    EXPECT_FALSE(group_ref);

    // A node made after the old one was freed (maybe at its address) is not it.
    auto& next = engine->stage().add<Group>();
    EXPECT_EQ(group_ref.get(), nullptr);
    EXPECT_EQ(NodeRef<Group>(next).get(), &next);
}

}  // namespace
}  // namespace wz::engine::testing
