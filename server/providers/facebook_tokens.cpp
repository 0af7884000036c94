/*
 * Issues and reads access tokens that need no lookup, because the claims travel inside and a keyed
 * hash covers them. issue_facebook_token hashes the prefix and the encoded claims together;
 * read_facebook_token recomputes that hash over the same bytes before it decodes anything, so both
 * need the same secret. facebook_user_id depends on the name alone, so a repeated login gives the
 * same id.
 */
#include "server/providers/facebook_tokens.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "server/core/auth/jwt.h"
#include "server/core/auth/tokens.h"

namespace wz::providers {

static constexpr std::string_view kPrefix = "fb1.";

std::string issue_facebook_token(const FacebookGrant& grant, std::string_view app_secret) {
    nlohmann::json claims = {{"app", grant.app_id},   {"uid", grant.user_id}, {"name", grant.name},
                             {"exp", grant.expires_at}, {"scopes", grant.scopes},
                             // Two logins of one person get different tokens, as they would for real.
                             {"nonce", wz::server::random_token_hex(8)}};
    std::string signed_part = std::string(kPrefix) + wz::server::base64url_encode(claims.dump());
    return signed_part + "." + wz::server::hmac_sha256_hex(app_secret, signed_part);
}

std::optional<FacebookGrant> read_facebook_token(std::string_view token, std::string_view app_secret) {
    if (token.size() > 4096 || token.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    // Neither base64url nor hex contains a dot, so the last one separates claims from hash. In
    // "fb1.abc" the last dot is the prefix's own, at index 3, and the next check refuses it, as it
    // does empty claims, with the dot at 4.
    auto dot = token.rfind('.');
    if (dot <= kPrefix.size()) return std::nullopt;
    std::string_view signed_part = token.substr(0, dot);
    std::string_view mac = token.substr(dot + 1);
    if (!wz::server::constant_time_equal(mac, wz::server::hmac_sha256_hex(app_secret, signed_part))) return std::nullopt;
    auto decoded = wz::server::base64url_decode(signed_part.substr(kPrefix.size()));
    if (!decoded) return std::nullopt;
    // With exceptions off, a parse failure gives a discarded value, which is_object() refuses.
    auto claims = nlohmann::json::parse(decoded.value(), nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    try {
        FacebookGrant grant;
        grant.app_id = claims.at("app").get<std::string>();
        grant.user_id = claims.at("uid").get<std::string>();
        grant.name = claims.at("name").get<std::string>();
        grant.expires_at = claims.at("exp").get<std::int64_t>();
        grant.scopes = claims.at("scopes").get<std::vector<std::string>>();
        return grant;
    } catch (const nlohmann::json::exception&) {
        // Signed by us, so only a bug gets here; treat it as an invalid token.
        return std::nullopt;
    }
}

std::string facebook_user_id(std::string_view user_name) {
    std::string digest = wz::server::sha256_hex(std::string("facebook-user:") + std::string(user_name));
    // 15 decimal digits from the first 60 bits, behind a leading 1.
    std::uint64_t value = std::stoull(digest.substr(0, 15), nullptr, 16) % 1'000'000'000'000'000ULL;
    // Sixteen digits and the terminating zero; a value of 42 gives "1000000000000042".
    char id[17];
    std::snprintf(id, sizeof id, "1%015llu", static_cast<unsigned long long>(value));
    return id;
}

}  // namespace wz::providers
