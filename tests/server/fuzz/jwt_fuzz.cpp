// Tokens from outside: verification never crashes and never accepts a token
// it did not sign (the key is made here, so no input can carry its signature);
// base64url decoding is canonical.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/core/auth/jwt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const wz::server::KeyPair key = wz::server::KeyPair::generate().value();
    static const wz::server::PublicKey pub = key.public_key();
    std::string_view input(reinterpret_cast<const char*>(data), size);

    auto verified = wz::server::jwt_verify(input, pub, wz::server::JwtExpectations{"iss", "aud", 1766480000, 30, true});
    if (verified.ok()) std::abort();
    (void)wz::server::jwt_peek_header(input);

    auto decoded = wz::server::base64url_decode(input);
    if (decoded.ok() && wz::server::base64url_encode(decoded.value()) != input) std::abort();

    // A JWK built from the input's JSON, if any, is accepted only as Ed25519.
    auto jwk = nlohmann::json::parse(input, nullptr, false);
    if (!jwk.is_discarded()) {
        auto k = wz::server::PublicKey::from_jwk(jwk);
        if (k.ok() && k->raw().size() != 32) std::abort();
    }
    return 0;
}
