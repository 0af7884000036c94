#pragma once
// Private room codes: `length` characters drawn uniformly and independently
// from a-z and 0-9. A code is the room's only key, so it comes from the
// cryptographic source, never from the shared generator.
#include <cstddef>
#include <string>
#include <string_view>

namespace wz::app::gameId {

inline constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string create(std::size_t length = 6);

}  // namespace wz::app::gameId
