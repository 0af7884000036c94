#pragma once
// Session tokens: 256 bits from the OS generator. Only their SHA-256 is
// stored, so a leaked database holds no usable token.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/sha256.h"

namespace wz::server {

using wz::sha256_hex;

std::string random_bytes(std::size_t count);
std::string random_token_hex(std::size_t bytes = 32);        // 64 hex digits
std::string random_token_base64url(std::size_t bytes = 32);  // 43 characters
// What to store and look up for a token.
inline std::string token_digest(std::string_view token) { return sha256_hex(token); }
// Comparison whose time depends only on the lengths.
bool constant_time_equal(std::string_view a, std::string_view b);
std::string hmac_sha256_hex(std::string_view key, std::string_view data);

}  // namespace wz::server
