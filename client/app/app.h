#pragma once
// The start-up sequence of `wyrazomat` and its frame loop.
#include "client/app/startup.h"

namespace wz::app {

// Exit codes besides the engine's own (0, and 2 for a bad script line).
inline constexpr int kExitBadUsage = 2;   // arguments, configuration, device profile
inline constexpr int kExitNoDisplay = 3;  // windowed run without a display
inline constexpr int kExitDataDir = 4;    // data directory or its stores unusable

// Runs the app to its end and gives the process's exit code.
int run_app(const Options& options);

}  // namespace wz::app
