#include "server/royale/identity.h"

#include <charconv>

namespace wz::royale {

wz::Result<Player> TokenVerifier::verify(const wz::server::Request& request, std::int64_t now_seconds) const {
    auto token = request.bearer_token();
    if (!token || token->empty()) return wz::failure("missing bearer token");
    wz::server::JwtExpectations expect;
    expect.issuer = rules_.issuer;
    expect.audience = rules_.audience;
    expect.now_seconds = now_seconds;
    expect.leeway_seconds = rules_.leeway_seconds;
    expect.max_lifetime_seconds = rules_.max_lifetime_seconds;
    auto claims = wz::server::jwt_verify(*token, key_, expect);
    // The verifier's reason (expired, bad signature …) is fine to give back;
    // it never contains the token.
    if (!claims) return wz::failure("invalid token: " + claims.error().message);
    auto player = player_from_claims(claims.value());
    // jwt_verify has checked that iat is a usable number.
    auto issued_at = static_cast<std::int64_t>(claims.value()["iat"].get<double>());
    if (player && revocations_.revoked(player->user_id, issued_at))
        return wz::failure("invalid token: the account was deleted");
    return player;
}

wz::Result<Player> player_from_claims(const nlohmann::json& claims) {
    Player player;
    auto sub = claims.find("sub");
    if (sub == claims.end()) return wz::failure("invalid token: no subject");
    if (sub->is_string()) player.user_id = sub->get<std::string>();
    else if (sub->is_number_integer()) player.user_id = std::to_string(sub->get<std::int64_t>());
    else return wz::failure("invalid token: subject is neither text nor number");
    if (player.user_id.empty() || player.user_id.size() > 128) return wz::failure("invalid token: bad subject");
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
    bool plain = ec == std::errc() && ptr == end && !user_id.empty() && user_id[0] != '-' &&
                 (user_id.size() == 1 || user_id[0] != '0');
    if (plain) return number;
    return user_id;
}

}  // namespace wz::royale
