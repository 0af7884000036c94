/*
 * Makes random tokens from OpenSSL's generator and provides the comparison and keyed hash used
 * with secrets. Both token functions draw on random_bytes(), which ends the process rather than
 * return bytes that are not random.
 */
#include "server/core/auth/tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>

#include "common/hex.h"
#include "server/core/auth/jwt.h"

namespace wz::server {
std::string random_bytes(std::size_t count) {
    std::string out(count, '\0');
    if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        // Without a working generator no token is safe to hand out.
        std::fputs("fatal: RAND_bytes failed\n", stderr);
        std::abort();
    }
    return out;
}

std::string random_token_hex(std::size_t bytes) {
    std::string raw = random_bytes(bytes);
    return wz::hex_lower(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string random_token_base64url(std::size_t bytes) { return base64url_encode(random_bytes(bytes)); }

bool constant_time_equal(std::string_view a, std::string_view b) {
    // Different lengths return early, so timing can reveal the length but not the content.
    if (a.size() != b.size()) return false;
    // Two empty views are equal without a call, since their data pointers may be null.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), digest, &length);
    // HMAC sets length to the digest size, 32 bytes for SHA-256, which gives 64 hex digits.
    return wz::hex_lower(digest, length);
}

}  // namespace wz::server
