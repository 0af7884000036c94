#include "client/app/helpers/navigation.h"

#include "client/app/helpers/sounds.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/engine.h"

namespace wz::app {

void return_to_lobby(engine::Engine& engine) {
    engine::SceneManager& s = engine.scenes();
    const std::string current = s.current_id();
    if (!current.empty() && current != kLobbyScene) s.remove(current);
    s.go_to(kLobbyScene, engine::SceneParams::object(), kCloseFadeMs);
}

void close_to_lobby(engine::Engine& engine) {
    sounds().playGfx("button");
    return_to_lobby(engine);
}

void replace_scene(engine::Engine& engine, const std::string& id, const engine::SceneParams& params) {
    engine::SceneManager& s = engine.scenes();
    const std::string current = s.current_id();
    if (!current.empty() && current != id) s.remove(current);
    s.go_to(id, params);
}

void open_scene(engine::Engine& engine, const std::string& id, const engine::SceneParams& params) {
    engine.scenes().go_to(id, params);
}

}  // namespace wz::app
