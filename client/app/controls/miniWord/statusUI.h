#pragma once
// `statusUI`: the Mini Word panel of the lobby's status block: the number of
// words found so far ("Znalezione słowa:") over the Play button, which opens
// the game.
#include <cstdint>
#include <memory>

#include "client/app/controls/lobby/statusPanel.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {
class HeaderAndValue;
}  // namespace wz::app::lobby

namespace wz::app::miniWord {

class StatusUI final : public lobby::StatusPanel {
public:
    static constexpr double kButtonGap = 12, kButtonInset = 92;
    static constexpr std::int64_t kFadeInMs = 500;

    static std::unique_ptr<lobby::StatusPanel> create(engine::Engine& engine, engine::Group& group, double width,
                                                      engine::Group& dialogs);
    StatusUI(engine::Engine& engine, engine::Group& group, double width);

    // The value shows `mini_word_wins` as it is now.
    void resume() override;
    void pause() override {}
    void destroy() override;

private:
    engine::NodeRef<engine::Group> items_;  // the block and the button, faded in together
    engine::NodeRef<lobby::HeaderAndValue> block_;
};

}  // namespace wz::app::miniWord
