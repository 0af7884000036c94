#pragma once
// `rankButton`: the 56 x 56 ranking button of the server panels, drawn from
// its top-left corner. Release or cancel of a touch, wherever the finger
// is, plays "button" and calls on_tap.
#include <functional>

#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

class RankButton : public engine::Group {
public:
    static constexpr double kSize = 56, kIconSize = 28;

    static RankButton& create(engine::Engine& engine, engine::Group& parent, std::function<void()> on_tap);
    RankButton(engine::Engine& engine, std::function<void()> on_tap);
    std::string_view type_name() const override { return "rankButton"; }
};

}  // namespace wz::app::lobby
