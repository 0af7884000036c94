#pragma once
// Access tokens of the Facebook stand-in. A token carries its own claims
// (app, user, name, expiry, scopes) and an HMAC-SHA256 over them keyed with the
// app secret, so the stand-in keeps no token table: a token stays valid across
// restarts and any instance can answer debug_token for it.
//
//   "fb1." base64url(JSON claims) "." hex HMAC-SHA256(secret, "fb1." base64url(claims))
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wz::providers {

struct FacebookGrant {
    std::string app_id;
    std::string user_id;
    std::string name;
    std::int64_t expires_at = 0;  // epoch seconds
    std::vector<std::string> scopes;
};

std::string issue_facebook_token(const FacebookGrant& grant, std::string_view app_secret);
// The grant when the token is well formed and its HMAC holds (expiry is the caller's check).
std::optional<FacebookGrant> read_facebook_token(std::string_view token, std::string_view app_secret);

// A stable numeric id per simulated person, as the real ids look.
std::string facebook_user_id(std::string_view user_name);

}  // namespace wz::providers
