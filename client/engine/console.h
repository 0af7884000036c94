#pragma once
// The engine's diagnostic lines. They go to stderr unless a sink is set
// (tests capture them; the app may route them elsewhere).
#include <functional>
#include <string_view>

namespace wz::engine {

using ConsoleSink = std::function<void(std::string_view line)>;

void console_line(std::string_view line);
// Returns the previous sink; an empty sink restores stderr.
ConsoleSink set_console_sink(ConsoleSink sink);

}  // namespace wz::engine
