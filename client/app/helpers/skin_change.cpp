/*
 * Switches skins in sequence, loading the new document before the sounds and the rebuilt lobby
 * read from it.
 */
#include "client/app/helpers/skin_change.h"

#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/engine.h"

namespace wz::app {

void change_skin(engine::Engine& engine, const std::string& name) {
    sounds().playGfx("button");
    engine.scenes().remove(kLobbyScene);
    Skin& look = skin();
    look.load(name);
    // Until a first good load the current name is empty, so the requested one is stored.
    settings().setValue("global_skin", look.name().empty() ? name : look.name());
    sounds().reload();
    analytics().logSkinChange(look.name());
    return_to_lobby(engine);
}

}  // namespace wz::app
