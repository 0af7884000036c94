#pragma once
// `statusUI`: the lobby panel of Battle Royale: the round status cycle of
// the server panels against the royale server, with the plain play button.
#include <memory>

#include "client/app/controls/lobby/roundStatus.h"
#include "client/app/controls/lobby/statusPanel.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {
class Royale;
}

namespace wz::app::royale {

class StatusUI : public lobby::StatusPanel {
public:
    // A lobby::StatusPanelFactory.
    static std::unique_ptr<lobby::StatusPanel> create(engine::Engine& engine, engine::Group& group, double width,
                                                      engine::Group& dialogs);
    StatusUI(engine::Engine& engine, engine::Group& group, double width, engine::Group& dialogs);
    ~StatusUI() override;

    void resume() override { round_.resume(); }
    void pause() override { round_.pause(); }
    void destroy() override { round_.destroy(); }

    std::int64_t endMoment() const { return round_.endMoment(); }

private:
    std::unique_ptr<Royale> client_;
    lobby::RoundStatus round_;  // last: it uses the client
};

}  // namespace wz::app::royale
