#pragma once
// Who is asking: the bearer token is the JWT the legacy server hands out at
// sign-in. It is verified with the legacy public key, EdDSA only, with issuer,
// audience, expiry and the issued lifetime checked, and refused once the
// legacy server has revoked its account; the player comes from its claims.
// The token itself is never logged or echoed. A token whose signature held is
// remembered per I/O thread, so the signature is checked once per token and
// thread, while expiry and revocation are checked on every request.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "server/core/auth/jwt.h"
#include "server/core/auth/revocations.h"
#include "server/core/http/request.h"
#include "server/royale/royale_store.h"

namespace wz::royale {

struct TokenRules {
    std::string issuer = "wyrazomat-legacy";
    std::string audience = "wyrazomat-royale";
    std::int64_t leeway_seconds = 30;
    std::int64_t max_lifetime_seconds = 7 * 24 * 3600;  // the legacy server's token life
};

class TokenVerifier {
public:
    TokenVerifier(wz::server::PublicKey key, TokenRules rules, const wz::server::RevocationList& revocations);

    // The player, or an error whose text is safe to answer with 401.
    wz::Result<Player> verify(const wz::server::Request& request, std::int64_t now_seconds) const;

    // Signature checks done, not answered from a thread's memory (for tests).
    std::uint64_t signature_checks() const { return signature_checks_.load(std::memory_order_relaxed); }

private:
    // The claims of a token whose signature held, from this thread's memory or checked now.
    wz::Result<std::shared_ptr<const nlohmann::json>> signed_claims(const std::string& token) const;

    const std::uint64_t id_;  // tells this verifier's remembered tokens from another's
    mutable std::atomic<std::uint64_t> signature_checks_{0};
    wz::server::PublicKey key_;
    TokenRules rules_;
    const wz::server::RevocationList& revocations_;
};

// The player from verified claims: "sub" (text or number) is the id, "name"
// the display name, "avatar" the image address.
wz::Result<Player> player_from_claims(const nlohmann::json& claims);

// User ids go out as numbers when they are (the legacy server's ids are), so
// the app compares them with the id it stored at sign-in as it does for Classic.
nlohmann::json user_id_json(const std::string& user_id);

}  // namespace wz::royale
