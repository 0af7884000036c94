#pragma once
// Moves between screens that every scene makes the same way.
#include <string>

#include "client/engine/scene.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

inline constexpr int kCloseFadeMs = 500;

// Closing to the lobby: "button", the current scene removed (so its next
// visit builds it afresh), the lobby with a 500 ms cross-fade.
void close_to_lobby(engine::Engine& engine);
// The same move without the sound (a back key that closes silently, a
// close button that has played it already).
void return_to_lobby(engine::Engine& engine);
// A scene that hands over to another of the same round removes itself
// first, so the next one starts fresh.
void replace_scene(engine::Engine& engine, const std::string& id,
                   const engine::SceneParams& params = engine::SceneParams::object());
// Opens a screen over the current one, which stays built (the lobby).
void open_scene(engine::Engine& engine, const std::string& id,
                const engine::SceneParams& params = engine::SceneParams::object());

}  // namespace wz::app
