#pragma once
// `roundStatus`: the lobby panel of a server mode (Classic, Battle Royale):
// players and time of the current round over the ranking button and the
// mode's play control, and the cycle that keeps them current:
//
//   resume -> loader -> 300 ms -> verifyToken -> status -> countdown (the
//   player count refreshed at every 30 s left from 30 on) -> round end plus
//   grace (2 s, or 10 s after a status of time 0) -> loader -> verifyToken ...
//
// A failed token check or status stops the cycle behind the error dialog
// until the next resume; a failed refresh leaves the countdown running.
//
// The panel's clients are made anew whenever the cycle restarts (pause,
// round end), so an answer to a request of an earlier cycle finds nobody
// (a sign-in's tokens are still stored: the account client sees to that);
// after destroy nothing is listened to at all.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/api/apiEvent.h"
#include "client/app/api/roundData.h"
#include "client/app/controls/classic/fade.h"
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {
class LegacyAccount;
class Loader;
}  // namespace wz::app

namespace wz::app::lobby {

class PlayersAndTime;
class RankButton;

class RoundStatus {
public:
    static constexpr std::int64_t kResumeDelayMs = 300, kTickMs = 100;
    static constexpr std::int64_t kGrace = 2, kGraceAfterZero = 10, kPollEvery = 30;
    static constexpr double kGap = 12, kRankLeft = 12, kPlayLeft = 80, kPlayMargin = 92;

    // A status answer: the event as shown on failure, and the status when it succeeded.
    using StatusListener = std::function<void(const ApiEvent& event, const ServerStatus* status)>;

    struct Setup {
        // "classic" or "royale": the ranking scene is "<mode>/rank".
        std::string mode;
        // Makes the panel's game-server client anew, its status answers
        // handed to `listener` (none to drop the client).
        std::function<void(StatusListener listener)> connect;
        // Sends its status request; false when there is no client to send it.
        std::function<bool()> ask_status;
        // Adds the play control at the parent's origin, `width` wide, and
        // gives its height.
        std::function<double(engine::Group& parent, double width)> add_play;
        // Runs first in every resume (redrawing the play control).
        std::function<void()> on_resume;
    };

    RoundStatus(engine::Engine& engine, engine::Group& group, double width, engine::Group& dialogs, Setup setup);
    ~RoundStatus();
    RoundStatus(engine::Engine& engine, const RoundStatus&) = delete;
    RoundStatus& operator=(const RoundStatus&) = delete;

    void resume();
    void pause();
    void destroy();

    engine::Group* dialogs() const { return dialogs_.get(); }
    // Wall seconds at which the current round ends; 0 while no countdown runs.
    std::int64_t endMoment() const { return end_; }
    bool destroyed() const { return destroyed_; }

private:
    engine::Engine& engine_;
    void connect();
    void on_auth(const ApiEvent& event);
    void on_status(const ApiEvent& event, const ServerStatus* status);
    void ask_status();
    void status_failed(const ApiEvent& event);
    void tick();
    void round_over();
    void fade_items(double alpha, std::int64_t ms);
    void cancel_timers();
    void open_rank() const;
    std::int64_t now() const;

    Setup setup_;
    engine::NodeRef<engine::Group> root_;
    engine::NodeRef<engine::Group> dialogs_;
    Loader* loader_ = nullptr;
    PlayersAndTime* display_ = nullptr;
    std::vector<engine::Node*> items_;
    std::vector<classic::Fade> fades_;
    std::unique_ptr<LegacyAccount> account_;
    engine::Handle ticker_, resume_delay_;
    std::int64_t end_ = 0, players_ = 0, last_poll_ = 0, grace_ = kGrace;
    bool destroyed_ = false;
};

}  // namespace wz::app::lobby
