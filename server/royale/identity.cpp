/*
 * Turns a request's bearer token into a Player. verify gets the token's claims through
 * signed_claims, then checks the claims, reads the player from them and asks the revocation list
 * about that player. The claims are immutable shared JSON in a thread-local map, so finding them
 * takes no lock. The map serves one verifier at a time, told apart by an id counted across the
 * process.
 */
#include "server/royale/identity.h"

#include <charconv>
#include <unordered_map>

namespace wz::royale {

namespace {

// Starts at 1, so the 0 in a fresh SignedTokens matches no verifier.
std::atomic<std::uint64_t> next_verifier_id{1};

// Tokens whose signature held, of the verifier used last on this thread.
struct SignedTokens {
    static constexpr std::size_t kMax = 4096;  // then forgotten all at once
    std::uint64_t verifier = 0;
    std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> claims;
};
thread_local SignedTokens signed_tokens;

}  // namespace

TokenVerifier::TokenVerifier(wz::server::PublicKey key, TokenRules rules,
                             const wz::server::RevocationList& revocations)
    : id_(next_verifier_id.fetch_add(1, std::memory_order_relaxed)),
      key_(std::move(key)),
      rules_(std::move(rules)),
      revocations_(revocations) {}

wz::Result<std::shared_ptr<const nlohmann::json>> TokenVerifier::signed_claims(const std::string& token) const {
    SignedTokens& memory = signed_tokens;
    // Another verifier may hold another key, so its tokens must not answer here. Verifiers taking
    // turns on one thread empty the map at each switch.
    if (memory.verifier != id_) {
        memory.claims.clear();
        memory.verifier = id_;
    }
    if (auto it = memory.claims.find(token); it != memory.claims.end()) return it->second;
    signature_checks_.fetch_add(1, std::memory_order_relaxed);
    auto claims = wz::server::jwt_verify_signature(token, key_);
    if (!claims.ok()) return claims.error();  // refusals are never remembered
    // The new token that finds 4096 held empties the map and is then stored alone. Claims a caller
    // still holds live on through their shared_ptr.
    if (memory.claims.size() >= SignedTokens::kMax) memory.claims.clear();
    auto shared = std::make_shared<const nlohmann::json>(std::move(claims).value());
    memory.claims.emplace(token, shared);
    return shared;
}

wz::Result<Player> TokenVerifier::verify(const wz::server::Request& request, std::int64_t now_seconds) const {
    auto token = request.bearer_token();
    if (!token || token->empty()) return wz::failure("missing bearer token");
    wz::server::JwtExpectations expect;
    expect.issuer = rules_.issuer;
    expect.audience = rules_.audience;
    expect.now_seconds = now_seconds;
    expect.leeway_seconds = rules_.leeway_seconds;
    expect.max_lifetime_seconds = rules_.max_lifetime_seconds;
    auto verified = signed_claims(std::string(*token));
    // The verifier's reason (expired, bad signature …) is fine to give back;
    // it never contains the token.
    if (!verified.ok()) return wz::failure("invalid token: " + verified.error().message);
    const nlohmann::json& claims = *verified.value();
    if (auto checked = wz::server::jwt_check_claims(claims, expect); !checked.ok())
        return wz::failure("invalid token: " + checked.error().message);
    auto player = player_from_claims(claims);
    // With a lifetime rule jwt_check_claims has checked that iat is a usable
    // number; without one, a token that does not say counts as issued at 0.
    auto iat = claims.find("iat");
    // Fractions are cut, so an iat of 1000.9 counts as 1000.
    const auto issued_at = iat != claims.end() && iat->is_number() ? static_cast<std::int64_t>(iat->get<double>()) : 0;
    // The list is asked by user id, hence only once the subject was readable; an error in player
    // goes out through the return below.
    if (player && revocations_.revoked(player->user_id, issued_at))
        return wz::failure("invalid token: the account was deleted");
    return player;
}

wz::Result<Player> player_from_claims(const nlohmann::json& claims) {
    Player player;
    auto sub = claims.find("sub");
    if (sub == claims.end()) return wz::failure("invalid token: no subject");
    // The subjects 42 and "42" both become the user_id "42", so they mean the same player.
    if (sub->is_string()) player.user_id = sub->get<std::string>();
    else if (sub->is_number_integer()) player.user_id = std::to_string(sub->get<std::int64_t>());
    else return wz::failure("invalid token: subject is neither text nor number");
    // The limit counts bytes, not characters.
    if (player.user_id.empty() || player.user_id.size() > 128) return wz::failure("invalid token: bad subject");
    // The first key holding a string wins, even an empty one, and other types are passed over. A
    // token without a name is still accepted.
    for (const char* key : {"name", "display_name", "displayName"}) {
        auto it = claims.find(key);
        if (it != claims.end() && it->is_string()) {
            player.display_name = it->get<std::string>();
            break;
        }
    }
    for (const char* key : {"avatar", "avatar_url"}) {
        auto it = claims.find(key);
        if (it != claims.end() && it->is_string()) {
            player.avatar = it->get<std::string>();
            break;
        }
    }
    return player;
}

nlohmann::json user_id_json(const std::string& user_id) {
    std::int64_t number = 0;
    const char* end = user_id.data() + user_id.size();
    auto [ptr, ec] = std::from_chars(user_id.data(), end, number);
    // Only plain digits without a leading zero and within int64 become a number: "42" gives 42 and
    // "0" gives 0, while "007", "-5" and "12a" stay text.
    bool plain = ec == std::errc() && ptr == end && !user_id.empty() && user_id[0] != '-' &&
                 (user_id.size() == 1 || user_id[0] != '0');
    if (plain) return number;
    return user_id;
}

}  // namespace wz::royale
