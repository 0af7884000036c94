#include "client/app/helpers/navigation.h"

#include "client/app/appServices.h"
#include "client/app/helpers/sounds.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/engine.h"

namespace wz::app {

namespace {

engine::SceneManager* scenes() {
    return &app_engine().scenes();
}

}  // namespace

void return_to_lobby() {
    engine::SceneManager* s = scenes();
    if (!s) return;
    const std::string current = s->current_id();
    if (!current.empty() && current != kLobbyScene) s->remove(current);
    s->go_to(kLobbyScene, engine::SceneParams::object(), kCloseFadeMs);
}

void close_to_lobby() {
    sounds().playGfx("button");
    return_to_lobby();
}

void replace_scene(const std::string& id, const engine::SceneParams& params) {
    engine::SceneManager* s = scenes();
    if (!s) return;
    const std::string current = s->current_id();
    if (!current.empty() && current != id) s->remove(current);
    s->go_to(id, params);
}

void open_scene(const std::string& id, const engine::SceneParams& params) {
    if (engine::SceneManager* s = scenes()) s->go_to(id, params);
}

}  // namespace wz::app
