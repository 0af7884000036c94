#pragma once
// The skin change that the shop and the settings screen share: "button", the
// lobby discarded, the skin stored and loaded, the interface sounds and the
// music reloaded from it, and the lobby built anew in it behind a 500 ms
// cross-fade, with the calling screen removed.
#include <string>

namespace wz::engine {
class Engine;
}

namespace wz::app {

// A name whose file cannot be read leaves the skin on screen as it was (the
// skin says so on the console) and stores what is actually current, so the
// next start does not go looking for the missing file again.
void change_skin(engine::Engine& engine, const std::string& name);

}  // namespace wz::app
