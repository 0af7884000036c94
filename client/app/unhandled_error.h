#pragma once
// The app's one catch-all: an error nothing caught is reported, and the
// player is told the app has to close. The app keeps running behind the alert
// until the player presses "Zamknij". One alert is shown at a time; errors
// that arrive while it is up are reported and counted on the console.
#include "client/engine/engine.h"
#include "client/platform/system.h"

namespace wz::app {

inline constexpr const char* kAppName = "Wyrazomat";
inline constexpr const char* kUnhandledErrorMessage = "Wystąpił nieoczekiwany błąd. Aplikacja musi zostać zamknięta.";
inline constexpr const char* kCloseButton = "Zamknij";

void install_unhandled_error_handler(engine::Engine& engine, platform::System& system);

}  // namespace wz::app
