#pragma once
#include <string_view>

namespace wz::providers {

// The stand-in hands out sign-in tokens for anyone who asks, so it must never
// be reachable from another machine: only 127.0.0.0/8, ::1 and "localhost".
bool is_loopback_host(std::string_view host);

}  // namespace wz::providers
