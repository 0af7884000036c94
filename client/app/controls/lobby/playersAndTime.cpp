/*
 * Sets two header-and-value pairs side by side and passes new numbers on to them; it has no timer,
 * so the clock moves only when the owner calls updateTime.
 */
#include "client/app/controls/lobby/playersAndTime.h"

#include "client/app/appServices.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/lobby/headerAndValue.h"
#include "client/engine/engine.h"

namespace wz::app::lobby {

PlayersAndTime& PlayersAndTime::create(engine::Engine& engine, engine::Group& parent, double width) {
    return parent.add<PlayersAndTime>(engine, width);
}

PlayersAndTime::PlayersAndTime(engine::Engine& engine, double width) : engine_(engine) {
    set_name("playersAndTime");
    players_ = &HeaderAndValue::create(*this, width / 2);
    players_->set_name("players");
    time_ = &HeaderAndValue::create(*this, width / 2);
    time_->set_name("time");
    // Each pair gets half the width: at 300 points, time starts at 150 and is 150 wide.
    time_->set_x(width / 2);
    time_->updateHeader("Koniec rundy:");
    time_->updateValue(classic::format_clock(0));
}

void PlayersAndTime::updatePlayers(std::int64_t count) { players_->updateValue(count); }

void PlayersAndTime::updateTime(std::int64_t end_moment) {
    engine::Engine& e = engine_;
    // Read afresh on each call: an end at 1000 with now at 935 hands 65 seconds to format_clock.
    const std::int64_t now = e.clock().wall_seconds();
    time_->updateValue(classic::format_clock(end_moment - now));
}

}  // namespace wz::app::lobby
