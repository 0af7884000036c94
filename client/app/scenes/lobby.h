#pragma once
// The lobby, the hub every screen closes to. For now a plain background with
// the app's name; the menu, mode picker and status panels come later.
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::app {

inline constexpr const char* kLobbyScene = "lobby";

class LobbyScene : public engine::Scene {
public:
    void create(const engine::SceneParams& params) override;
};

void register_lobby(engine::SceneManager& scenes);

}  // namespace wz::app
