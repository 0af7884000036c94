#pragma once
// Signed tokens with EdDSA (Ed25519) only. The algorithm is pinned: a token
// whose header names any other alg ("none", HS256, RS256 …) is rejected before
// any key is used, so a public key can never be used as an HMAC secret.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace wz::server {

class PublicKey {
public:
    static wz::Result<PublicKey> from_pem(std::string_view pem);
    static wz::Result<PublicKey> load_pem_file(const std::filesystem::path& file);
    // {"kty":"OKP","crv":"Ed25519","x":"<base64url>"}
    static wz::Result<PublicKey> from_jwk(const nlohmann::json& jwk);
    // One key of a JWKS by kid (the only key when kid is empty and there is one).
    static wz::Result<PublicKey> from_jwks(const nlohmann::json& jwks, std::string_view kid);

    std::string pem() const;
    std::string raw() const;  // the 32 key bytes
    nlohmann::json jwk(std::string_view kid = "") const;

    const void* native() const { return key_.get(); }  // EVP_PKEY*, for the implementation

private:
    explicit PublicKey(std::shared_ptr<void> key) : key_(std::move(key)) {}
    std::shared_ptr<void> key_;
    friend class KeyPair;
};

class KeyPair {
public:
    static wz::Result<KeyPair> generate();
    static wz::Result<KeyPair> from_pem(std::string_view private_pem);
    static wz::Result<KeyPair> load_pem_file(const std::filesystem::path& file);

    std::string private_pem() const;
    PublicKey public_key() const;
    const void* native() const { return key_.get(); }  // EVP_PKEY*

private:
    explicit KeyPair(std::shared_ptr<void> key) : key_(std::move(key)) {}
    std::shared_ptr<void> key_;
};

// header {"alg":"EdDSA","typ":"JWT"[,"kid":kid]} . claims . signature
std::string jwt_sign(const nlohmann::json& claims, const KeyPair& key, std::string kid = "");

struct JwtExpectations {
    std::string issuer;     // required match of "iss" (skipped when empty)
    std::string audience;   // must appear in "aud" (string or array; skipped when empty)
    std::int64_t now_seconds = 0;
    std::int64_t leeway_seconds = 30;
    bool require_exp = true;
    // When set, "iat" is required, may not lie ahead of now, and "exp" may lie
    // at most this long (plus the leeway) after it: a token that claims a
    // longer life than the issuer grants is refused whoever signed it.
    std::int64_t max_lifetime_seconds = 0;
};

// The claims when alg is EdDSA, the signature holds and iss/aud/exp/nbf/iat pass.
wz::Result<nlohmann::json> jwt_verify(std::string_view token, const PublicKey& key,
                                      const JwtExpectations& expect);
// jwt_verify in its two halves, so a verifier may keep the claims of a token
// whose signature held and check only the claims, which depend on the time, again.
wz::Result<nlohmann::json> jwt_verify_signature(std::string_view token, const PublicKey& key);
wz::Status jwt_check_claims(const nlohmann::json& claims, const JwtExpectations& expect);
// The decoded header, unverified: only for choosing a key by "kid".
wz::Result<nlohmann::json> jwt_peek_header(std::string_view token);

// {"keys":[jwk with "kid","alg":"EdDSA","use":"sig"]}
nlohmann::json jwks_json(const PublicKey& key, std::string_view kid);

std::string base64url_encode(std::string_view bytes);
wz::Result<std::string> base64url_decode(std::string_view text);

}  // namespace wz::server
