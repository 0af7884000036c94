#pragma once
#include <cstddef>
#include <string>

namespace wz {

// The bytes as lower-case hex digits, two a byte.
std::string hex_lower(const unsigned char* bytes, std::size_t count);

}  // namespace wz
