#pragma once
// One line per call on stderr with a UTC timestamp; lines from many threads
// never interleave. Never pass secrets, query strings or bodies.
#include <string_view>

namespace wz::server {

void log_line(std::string_view text);
void set_log_prefix(std::string_view prefix);  // program name
void set_log_enabled(bool enabled);            // benchmarks turn it off

}  // namespace wz::server
