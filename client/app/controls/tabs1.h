#pragma once
// `tabs1`: the tab bar that places itself at (12, 12) in its parent and owns
// its pages: one empty group per item in `views`, for the caller to fill,
// `setGap` points below the bar (12 at first).
#include <vector>

#include "client/app/controls/tabs.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class Tabs1 : public TabBar {
public:
    static Tabs1& create(engine::Engine& engine, engine::Group& parent, std::vector<TabItem> items);
    Tabs1(engine::Engine& engine, std::vector<TabItem> items);
    std::string_view type_name() const override { return "tabs1"; }

    void setGap(double gap);
    double gap() const { return gap_; }
    // Page `index`, from 1, as the item list numbers them.
    engine::Group& view(int index) const { return *views_.at(index - 1); }
    const std::vector<engine::Group*>& views() const { return views_; }

protected:
    engine::Node* pages() const override { return container_; }

private:
    engine::Group* container_ = nullptr;
    std::vector<engine::Group*> views_;
    double gap_ = 12;
};

}  // namespace wz::app
