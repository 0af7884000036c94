#pragma once
// `classic/game`: Classic rounds on the legacy game server, in the public
// room or the private one, round after round while the player stays. Words
// are judged on the device against the board's MD5 digests and score
// (n - 2)^2 for n letters.
#include <memory>
#include <optional>
#include <string>

#include "client/app/api/legacyClassic.h"
#include "client/app/scenes/round/roundScene.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene_manager.h"

namespace wz::app::classic {

// The private room's code when the player plays privately, else none.
std::optional<std::string> classic_room();

class GameScene : public round::RoundScene {
public:
    GameScene();
    ~GameScene() override;

private:
    void create_mode_client() override;
    void drop_mode_client() override;
    void request_board() override;
    void send_answers(const std::vector<std::string>& words) override;
    void request_results() override;
    std::optional<long long> judge(const nlohmann::json& digests, const std::string& word) const override;
    void on_shown() override;
    void on_classic_event(const ClassicEvent& event);

    std::optional<std::string> room_;
    std::unique_ptr<LegacyClassic> client_;
};

void register_game(engine::SceneManager& scenes);

}  // namespace wz::app::classic
