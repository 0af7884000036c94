#pragma once
// `playButton`: the lobby's "GRAJ" button, `width` by 56 points from its
// top-left corner. Release or cancel of a touch plays "button" and sends
// the event "play".
#include <functional>
#include <string>

#include "client/app/controls/lobby/buttonShape.h"
#include "client/engine/node.h"

namespace wz::engine {
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

class PlayButton : public engine::Group {
public:
    static constexpr double kHeight = 56;
    using EventHandler = std::function<void(const std::string& id)>;

    static PlayButton& create(engine::Engine& engine, engine::Group& parent, double width, EventHandler on_event);
    PlayButton(engine::Engine& engine, double width, EventHandler on_event,
               RoundedCorners corners = RoundedCorners::all);
    std::string_view type_name() const override { return "playButton"; }

    // Takes the look of the current skin again.
    void invalidate();
    const engine::Shape& background() const { return *background_; }
    const engine::Text& label() const { return *label_; }

private:
    engine::Shape* background_ = nullptr;
    engine::Text* label_ = nullptr;
};

}  // namespace wz::app::lobby
