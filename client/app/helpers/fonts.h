#pragma once
// Font files for the few texts drawn before (or without) a skin: the lobby
// placeholder and the native-style alerts.
#include <string>

namespace wz::app {

// resources/fonts/Roboto-{Regular,Bold}.ttf when the resource folder has
// them, otherwise the same family from the system's font package.
std::string regular_font();
std::string bold_font();

}  // namespace wz::app
