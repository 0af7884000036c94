/*
 * Turns a password into a self-describing Argon2id string and checks a password against such a
 * string. Each hash draws a fresh salt, so equal passwords give different strings. Salt and cost
 * travel inside the string, which is why verification takes no cost argument.
 */
#include "server/core/auth/password.h"

#include <argon2.h>

#include <vector>

#include "server/core/auth/tokens.h"

namespace wz::server {
namespace {
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
}  // namespace

wz::Result<std::string> hash_password(std::string_view password, const PasswordCost& cost) {
    std::string salt = random_bytes(kSaltBytes);
    std::size_t encoded_length = argon2_encodedlen(cost.time_cost, cost.memory_kib, cost.parallelism,
                                                   kSaltBytes, kHashBytes, Argon2_id);
    std::vector<char> encoded(encoded_length);
    int rc = argon2id_hash_encoded(cost.time_cost, cost.memory_kib, cost.parallelism, password.data(),
                                   password.size(), salt.data(), salt.size(), kHashBytes, encoded.data(),
                                   encoded.size());
    if (rc != ARGON2_OK) return wz::failure(std::string("password hashing failed: ") + argon2_error_message(rc));
    // Building from a char pointer stops at the terminator, so the rest of the buffer stays out of
    // the result.
    return std::string(encoded.data());
}

bool verify_password(std::string_view password, std::string_view encoded) {
    // Only Argon2id: an encoded string naming another variant is refused
    // rather than verified with weaker rules.
    if (encoded.substr(0, 10) != "$argon2id$") return false;
    // The C API reads up to a terminator, which a string_view does not promise.
    std::string encoded_z(encoded);
    return argon2id_verify(encoded_z.c_str(), password.data(), password.size()) == ARGON2_OK;
}

}  // namespace wz::server
