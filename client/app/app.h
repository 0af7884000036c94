#pragma once
// The start-up sequence of `wyrazomat` and its frame loop.
#include "client/app/startup.h"
#include "client/engine/engine.h"
#include "client/platform/system.h"

namespace wz::app {

// Exit codes besides the engine's own (0, and 2 for a bad script line).
inline constexpr int kExitBadUsage = 2;   // arguments, configuration, device profile
inline constexpr int kExitNoDisplay = 3;  // windowed run without a display
inline constexpr int kExitDataDir = 4;    // data directory or its stores unusable

// The start-up sequence on a running engine, up to the lobby. The app's
// services must exist with their settings store open (AppServices).
void start_app(engine::Engine& engine, platform::System& system);

// Reads the configuration, opens the stores and the engine, starts the app
// and runs it to its end; gives the process's exit code.
int run_app(const Options& options);

}  // namespace wz::app
