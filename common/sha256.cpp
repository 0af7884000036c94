#include "common/sha256.h"

#include <openssl/evp.h>

#include "common/hex.h"

#include <cassert>

namespace wz {

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        // Only an OpenSSL build without SHA-256 gets here; no input can cause it.
        assert(false && "SHA-256 unavailable in this OpenSSL build");
        return {};
    }
    return hex_lower(digest, length);
}

}  // namespace wz
