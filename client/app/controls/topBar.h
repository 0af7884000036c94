#pragma once
// `topBar`: the logo and the close button above a screen's content, when
// the safe area has room for a 52-point band over the 568-point content;
// otherwise the bar stays hidden and empty and the close button sits in the
// parent's top right corner.
#include <functional>

#include "client/engine/node.h"

namespace wz::app {

class TopBar : public engine::Group {
public:
    static constexpr double kHeight = 52;  // 40 plus padding.top

    static TopBar& create(engine::Group& parent, std::function<void()> on_close);
    TopBar() = default;
    std::string_view type_name() const override { return "topBar"; }

    bool shown() const { return shown_; }
    double height() const { return shown_ ? kHeight : 0; }
    // Where the content below the bar starts.
    double content_y() const;
    // With the bar hidden, centres the close button vertically on y.
    void setCloseY(double y);
    engine::Node* close_button() const { return close_.get(); }

private:
    bool shown_ = false;
    engine::NodeRef<> close_;
};

}  // namespace wz::app
