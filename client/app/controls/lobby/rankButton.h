#pragma once
// `rankButton`: the 56 x 56 ranking button of the server panels, drawn from
// its top-left corner. Release or cancel of a touch, wherever the finger
// is, plays "button" and calls on_tap.
#include <functional>

#include "client/engine/node.h"

namespace wz::engine {
class Image;
class RoundedRect;
}  // namespace wz::engine

namespace wz::app::lobby {

class RankButton : public engine::Group {
public:
    static constexpr double kSize = 56, kIconSize = 28;

    static RankButton& create(engine::Group& parent, std::function<void()> on_tap);
    explicit RankButton(std::function<void()> on_tap);
    std::string_view type_name() const override { return "rankButton"; }

    const engine::RoundedRect& background() const { return *background_; }
    const engine::Image& icon() const { return *icon_; }

private:
    engine::RoundedRect* background_ = nullptr;
    engine::Image* icon_ = nullptr;
};

}  // namespace wz::app::lobby
