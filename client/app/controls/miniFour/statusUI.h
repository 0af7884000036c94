#pragma once
// `statusUI` of Mini Four: the lobby panel with the best score ("Najlepszy
// wynik:") over the "GRAJ" button, which opens the game over the lobby.
#include <memory>

#include "client/app/controls/lobby/statusPanel.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {
class HeaderAndValue;
class PlayButton;
}  // namespace wz::app::lobby

namespace wz::app::miniFour {

class StatusUI final : public lobby::StatusPanel {
public:
    static constexpr double kButtonGap = 12, kButtonInset = 92;
    static constexpr std::int64_t kFadeInMs = 500;

    // Fits lobby::StatusPanelFactory; the panel opens no dialogs.
    static std::unique_ptr<lobby::StatusPanel> create(engine::Engine& engine, engine::Group& group, double width,
                                                      engine::Group& dialogs);
    StatusUI(engine::Engine& engine, engine::Group& group, double width);

    // Shows the stored best score.
    void resume() override;
    void pause() override {}
    void destroy() override;

    lobby::HeaderAndValue* block() const;
    lobby::PlayButton* playButton() const;

private:
    engine::NodeRef<lobby::HeaderAndValue> block_;
    engine::NodeRef<lobby::PlayButton> play_;
};

}  // namespace wz::app::miniFour
