#include "common/sha256.h"

#include <openssl/evp.h>

#include "common/hex.h"

#include <cassert>

namespace wz {

std::string sha256_hex(std::string_view bytes) {
    // Fetched once: EVP_sha256() looks the algorithm up under a lock on every
    // digest, and servers hash a token per request.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!sha256 || EVP_Digest(bytes.data(), bytes.size(), digest, &length, sha256, nullptr) != 1) {
        // Only an OpenSSL build without SHA-256 gets here; no input can cause it.
        assert(false && "SHA-256 unavailable in this OpenSSL build");
        return {};
    }
    return hex_lower(digest, length);
}

}  // namespace wz
