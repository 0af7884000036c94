#pragma once
// `statusUI`: the lobby panel of Classic mode: the round status cycle of the
// server panels with the private-play button. A private game plays in the
// room of the code stored in `classic_private_id`; switching private games
// off keeps the code for the next time.
#include <memory>
#include <optional>
#include <string>

#include "client/app/controls/lobby/roundStatus.h"
#include "client/app/controls/lobby/statusPanel.h"
#include "client/engine/lifetime.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {
class LegacyClassic;
}

namespace wz::app::lobby {
class PrivatePlayButton;
}

namespace wz::app::classic {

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

    // The room of the rounds shown; nothing for the public rounds.
    const std::optional<std::string>& room_code() const { return room_; }
    std::int64_t endMoment() const { return round_.endMoment(); }

private:
    void on_button(const std::string& id);
    void open_keyboard();
    void set_room(std::optional<std::string> code);
    void refresh();

    engine::Engine& engine_;
    std::optional<std::string> room_;
    std::unique_ptr<LegacyClassic> client_;
    lobby::PrivatePlayButton* button_ = nullptr;
    // Tells the keyboard's late result whether the panel is still there.
    engine::Lifetime lifetime_;  // the keyboard may answer after the panel went
    lobby::RoundStatus round_;  // last: it builds the button and uses the client
};

// The stored room code; a new one is drawn and stored when there is none.
std::string ensure_private_code();

}  // namespace wz::app::classic
