#include "client/app/scenes/lobby.h"

#include "client/app/helpers/fonts.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {

void LobbyScene::create(const engine::SceneParams&) {
    // The whole visible screen, letter-box margins included.
    engine::ScreenLayout screen;
    if (engine::Engine* e = engine::Engine::current()) screen = e->screen();

    auto& background = view().add<engine::Rect>(screen.width, screen.height);
    background.set_anchor(0, 0).set_position(screen.left, screen.top);
    background.set_fill(engine::Color{0.12f, 0.16f, 0.28f, 1});
    background.set_name("background");

    auto& title = view().add<engine::Text>("Wyrazomat", bold_font(), 36);
    title.set_color(engine::Color{1, 1, 1, 1});
    title.set_position(engine::kContentWidth / 2, engine::kContentHeight / 2);
    title.set_name("title");
}

void register_lobby(engine::SceneManager& scenes) {
    scenes.register_scene(kLobbyScene, [] { return std::make_unique<LobbyScene>(); });
}

}  // namespace wz::app
