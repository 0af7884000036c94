#pragma once
// Argon2id password hashes in the standard encoded form
// ($argon2id$v=19$m=…,t=…,p=…$salt$hash), so the cost can grow later while
// old hashes still verify. Hashing takes tens of milliseconds by design: call
// it off the I/O threads where that matters.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::server {

struct PasswordCost {
    std::uint32_t time_cost = 2;
    std::uint32_t memory_kib = 19 * 1024;
    std::uint32_t parallelism = 1;
};
// Tests use this to stay fast; never for real accounts.
inline constexpr PasswordCost kTestPasswordCost{1, 64, 1};

wz::Result<std::string> hash_password(std::string_view password, const PasswordCost& cost = {});
// False for a wrong password and for an encoded hash that is not Argon2id.
bool verify_password(std::string_view password, std::string_view encoded);

}  // namespace wz::server
