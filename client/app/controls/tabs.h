#pragma once
// `tabs`: a tab bar over pages that lie side by side, 320 points apart.
//
// Touching a label selects its tab; a swipe on the background (the bar is
// its touch listener) drags the pages and the underline along and turns to
// the next or previous tab past 50 points, otherwise springs back.
// TabBar is the part both variants share; `Tabs` moves a pages group that
// the caller owns and places, `Tabs1` (tabs1.h) owns its pages.
#include <cstdint>
#include <string>
#include <vector>

#include "client/engine/handle.h"
#include "client/engine/node.h"
#include "client/engine/touch_event.h"

namespace wz::engine {
class RoundedRect;
class ScrollView;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app {

struct TabItem {
    std::string id;
    std::string value;  // the label
};

class TabBar : public engine::Group {
public:
    static constexpr double kWidth = 295, kHeight = 50, kPageWidth = 320;
    static constexpr double kSwipeThreshold = 50;
    static constexpr std::int64_t kMsPerTab = 500;

    const std::string& getCurrentId() const { return items_.at(selected_ - 1).id; }
    int selected_index() const { return selected_; }  // from 1
    std::size_t count() const { return items_.size(); }
    double tab_width() const { return tab_w_; }
    double label_centre(int index) const { return 20 + (index - 1) * tab_w_ + tab_w_ / 2; }
    const engine::RoundedRect& underline() const { return *underline_; }

    // What a touch of label `index` does (play "button", slide there).
    void touch_label(int index);
    // The background's touch listener.
    bool handleTouch(engine::TouchEvent& ev);

protected:
    TabBar(engine::Engine& engine, std::vector<TabItem> items);
    virtual engine::Node* pages() const = 0;

private:
    engine::Engine& engine_;
    void slide(std::int64_t ms);
    void stop_slides();

    std::vector<TabItem> items_;
    double tab_w_ = 0;
    int selected_ = 1;
    engine::RoundedRect* underline_ = nullptr;
    double swipe_start_x_ = 0;
    bool swiping_ = false;
    engine::Handle pages_tween_, underline_tween_;
};

class Background;
class Tabs;

// A list on one of the bar's pages scrolls up and down; sideways drags on
// it turn the pages as they do on the background.
void turn_pages_from(engine::ScrollView& list, TabBar& bar);

// A screen's tab bar, centred at the top of `content`, over a pages group
// `pages_below_bar` points under the bar; swipes on the background turn it.
struct TabbedPages {
    engine::Group& pages;
    Tabs& tabs;
};
TabbedPages add_tabbed_pages(engine::Engine& engine, engine::Group& content, Background& background,
                             std::vector<TabItem> items, double pages_below_bar);

class Tabs : public TabBar {
public:
    // `pages` holds page i at x = (i - 1) * 320 and is moved by the bar.
    Tabs(engine::Engine& engine, engine::Group& pages, std::vector<TabItem> items);
    std::string_view type_name() const override { return "tabs"; }

protected:
    engine::Node* pages() const override { return pages_.get(); }

private:
    engine::NodeRef<engine::Group> pages_;
};

}  // namespace wz::app
