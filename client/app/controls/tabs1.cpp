#include "client/app/controls/tabs1.h"

namespace wz::app {

Tabs1& Tabs1::create(engine::Engine& engine, engine::Group& parent, std::vector<TabItem> items) {
    auto& bar = parent.add<Tabs1>(engine, std::move(items));
    bar.set_position(12, 12);
    return bar;
}

Tabs1::Tabs1(engine::Engine& engine, std::vector<TabItem> items) : TabBar(engine, std::move(items)) {
    // Under the bar's shapes in the child list, so a page never covers the bar.
    auto owned = std::make_unique<engine::Group>();
    container_ = owned.get();
    container_->set_name("tabsPages");
    insert(std::move(owned), 0);
    for (std::size_t i = 0; i < count(); ++i) {
        auto& page = container_->add<engine::Group>();
        page.set_position(static_cast<double>(i) * kPageWidth, 0);
        views_.push_back(&page);
    }
    setGap(gap_);
}

void Tabs1::setGap(double gap) {
    gap_ = gap;
    container_->set_y(kHeight + gap);
}

}  // namespace wz::app
