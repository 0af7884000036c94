#pragma once
// `playersAndTime`: the server panels' top line, the players of the current
// round under "Liczba graczy:" and the time to its end under "Koniec rundy:",
// centred at a quarter and at three quarters of the width. Drawn from the
// top-left corner.
#include <cstdint>

#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

class HeaderAndValue;

class PlayersAndTime : public engine::Group {
public:
    static PlayersAndTime& create(engine::Engine& engine, engine::Group& parent, double width);
    PlayersAndTime(engine::Engine& engine, double width);
    std::string_view type_name() const override { return "playersAndTime"; }

    void updatePlayers(std::int64_t count);
    // Shows end_moment (wall seconds) minus now, 0:00 once it has passed.
    void updateTime(std::int64_t end_moment);

    const HeaderAndValue& players() const { return *players_; }
    const HeaderAndValue& time() const { return *time_; }

private:
    engine::Engine& engine_;
    HeaderAndValue* players_ = nullptr;
    HeaderAndValue* time_ = nullptr;
};

}  // namespace wz::app::lobby
