#pragma once
// `place`: "Miejsce:" over the player's place and the number of players
// (3/57), left-aligned, invisible until shown.
//
// Origin: the left end of the top edge of the "Miejsce:" label.
#include "client/app/controls/classic/fade.h"
#include "client/engine/node.h"

namespace wz::engine {
class Text;
}

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

class Place : public engine::Group {
public:
    static Place& create(engine::Engine& engine, engine::Group& parent);
    explicit Place(engine::Engine& engine);
    std::string_view type_name() const override { return "place"; }

    void show(int place, int players);
    void hide();

    const engine::Text& value_text() const { return *value_; }

private:
    engine::Engine& engine_;
    engine::Text* value_;
    Fade fade_;
};

}  // namespace wz::app::classic
