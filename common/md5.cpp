#include "common/md5.h"

#include <openssl/evp.h>

#include "common/hex.h"

#include <cassert>
#include <memory>

namespace wz {

std::string md5_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        // Only an OpenSSL build without MD5 gets here; no input can cause it.
        assert(false && "MD5 unavailable in this OpenSSL build");
        return {};
    }
    return hex_lower(digest, length);
}

}  // namespace wz
