/*
 * Keeps a selected tab, numbered from 1, and moves an underline and a row of pages to match it.
 * Label touches and swipes both change `selected_` and end in slide(), which works out both target
 * positions from it. A swipe first stops the running slides, then moves both nodes directly until
 * the finger lifts. The helpers at the end build a screen's bar with its pages and let a scrolling
 * list hand its sideways drags to the same swipe code.
 */
#include "client/app/controls/tabs.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/app/appServices.h"
#include "client/app/controls/background.h"
#include "client/app/helpers/fitText.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/screen_layout.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app {
namespace {
constexpr double kLabelSize = 16;
constexpr double kLabelGap = 6;
constexpr double kMinLabelSize = 10;
}  // namespace

TabBar::TabBar(engine::Engine& engine, std::vector<TabItem> items) : engine_(engine), items_(std::move(items)) {
    assert(!items_.empty() && "a tab bar needs at least one item");
    const auto& style = skin().default_.tabs;
    // 20 points stay free at either end: three tabs get (295 - 40) / 3 = 85 each.
    tab_w_ = (kWidth - 40) / static_cast<double>(items_.size());

    auto& bar = add<engine::RoundedRect>(kWidth, kHeight, style.getRadius());
    bar.set_anchor(0, 0).set_name("tabsBar");
    bar.set_fill(style.getFill());

    // Three tabs leave 85 points each, less than some skins' fonts need; the
    // labels shrink together so that they keep one size.
    std::vector<engine::Text*> labels;
    double label_size = kLabelSize;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        auto& label = add<engine::Text>(items_[i].value, style.getFont(), kLabelSize);
        label.set_color(style.getTextColor());
        fit_width(label, tab_w_ - kLabelGap, kMinLabelSize);
        // Each label is fitted on its own first; the smallest result is then applied to the whole
        // row in a second pass.
        label_size = std::min(label_size, label.size());
        labels.push_back(&label);
        label.set_position(label_centre(index), kHeight / 2).set_name("tab:" + items_[i].id);
        label.on_touch([this, index](engine::TouchEvent& ev) {
            if (ev.phase == engine::TouchPhase::began) touch_label(index);
            return true;
        });
    }

    for (engine::Text* label : labels) label->set_font(style.getFont(), label_size);

    auto& line = add<engine::RoundedRect>(tab_w_, 4, style.selection.getRadius());
    line.set_fill(style.selection.getFill());
    // The 4-point line is centred 2 above the bar's lower edge, so it ends flush with it. The
    // position is set directly because slide() needs pages(), which is still pure virtual during
    // this constructor.
    line.set_position(label_centre(1), kHeight - 2).set_name("tabsSelection");
    underline_ = &line;
}

void TabBar::stop_slides() {
    engine_.tweens().cancel(pages_tween_);
    engine_.tweens().cancel(underline_tween_);
}

void TabBar::slide(std::int64_t ms) {
    stop_slides();
    // Tab 3 puts the pages at -(3 - 1) * 320 = -640, bringing the third page to x = 0.
    const double pages_x = -(selected_ - 1) * kPageWidth;
    const double line_x = label_centre(selected_);
    engine::Engine& e = engine_;
    engine::Node* p = pages();
    // Reached when the touched label is already selected: both nodes snap to their places without
    // a tween.
    if (ms <= 0) {
        if (p) p->set_x(pages_x);
        underline_->set_x(line_x);
        return;
    }
    auto how = engine::TweenOptions::over(ms, engine::Easing::out_quint);
    if (p) pages_tween_ = e.tween(*p, engine::TweenTargets().x_to(pages_x), how);
    underline_tween_ = e.tween(*underline_, engine::TweenTargets().x_to(line_x), how);
}

void TabBar::touch_label(int index) {
    if (index < 1 || index > static_cast<int>(items_.size())) return;
    sounds().playGfx("button");
    // Must be computed before `selected_` changes; going from tab 1 to tab 3 takes 2 * 500 = 1000
    // ms.
    const std::int64_t ms = std::abs(index - selected_) * kMsPerTab;
    selected_ = index;
    slide(ms);
}

bool TabBar::handleTouch(engine::TouchEvent& ev) {
    switch (ev.phase) {
        case engine::TouchPhase::began:
            swiping_ = true;
            swipe_start_x_ = ev.x;
            // Running tweens would go on moving the nodes that the finger is about to drag.
            stop_slides();
            return true;
        case engine::TouchPhase::moved: {
            // A move or an end without a began before it is not ours, and false reports it as
            // unhandled.
            if (!swiping_) return false;
            if (engine::Node* p = pages()) p->set_x(-(selected_ - 1) * kPageWidth + (ev.x - swipe_start_x_));
            // The underline runs against the finger and scaled down: with three tabs, a drag 64 to
            // the left moves it 64 * 85 / 320 = 17 to the right. The clamp holds it between the
            // first and last labels, while the pages may be dragged past the ends.
            const double shift = std::ceil((swipe_start_x_ - ev.x) * tab_w_ / kPageWidth);
            underline_->set_x(std::clamp(label_centre(selected_) + shift, label_centre(1),
                                         label_centre(static_cast<int>(items_.size()))));
            return true;
        }
        case engine::TouchPhase::ended:
        // A cancelled touch is settled like a lifted finger, so the pages never stay between two
        // tabs.
        case engine::TouchPhase::cancelled: {
            if (!swiping_) return false;
            swiping_ = false;
            const double d = swipe_start_x_ - ev.x;
            // A positive d is a drag to the left, towards the next tab. Exactly 50 does not turn,
            // nor does a swipe beyond the first or last tab; slide() then brings everything back
            // to the selected one.
            if (d > kSwipeThreshold && selected_ < static_cast<int>(items_.size()))
                ++selected_;
            else if (d < -kSwipeThreshold && selected_ > 1)
                --selected_;
            slide(kMsPerTab);
            return true;
        }
    }
    return false;
}

Tabs::Tabs(engine::Engine& engine, engine::Group& pages, std::vector<TabItem> items)
    : TabBar(engine, std::move(items)), pages_(pages) {}

TabbedPages add_tabbed_pages(engine::Engine& engine, engine::Group& content, Background& background,
                             std::vector<TabItem> items, double pages_below_bar) {
    auto& pages = content.add<engine::Group>();
    pages.set_name("pages").set_y(TabBar::kHeight + pages_below_bar);
    auto& tabs = content.add<Tabs>(engine, pages, std::move(items));
    // Centres the bar: (320 - 295) / 2 = 12.5 points on either side.
    tabs.set_x((engine::kContentWidth - TabBar::kWidth) / 2);
    background.set_touch_listener(tabs);
    return {pages, tabs};
}

void turn_pages_from(engine::ScrollView& list, TabBar& bar) {
    // The list keeps this callback, so it holds a reference that can be tested; once the bar is
    // gone, drags are reported as unhandled.
    list.pass_cross_drags_to([ref = engine::NodeRef<TabBar>(bar)](engine::TouchEvent& ev) {
        TabBar* b = ref.get();
        return b ? b->handleTouch(ev) : false;
    });
}

}  // namespace wz::app
