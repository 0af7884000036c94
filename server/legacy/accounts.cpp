/*
 * Signs players in by device, e-mail or provider and manages the account for as long as it lives.
 * The sign-in paths end in issue_tokens, which stores only a digest of the access token and sends
 * it out beside a signed JWT with the same expiry. Later requests pass session_player, which
 * answers from a per-thread cache or from the store. Whatever may make a cached session wrong
 * bumps one shared generation number, so the cache and the store agree again at the next look.
 */
#include "server/legacy/accounts.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "common/utf8.h"
#include "server/core/auth/jwt.h"
#include "server/core/auth/password.h"
#include "server/core/auth/tokens.h"
#include "server/core/log.h"
#include "server/legacy/badges.h"
#include "server/legacy/names.h"
#include "server/legacy/pictures.h"
#include "server/legacy/refusals.h"

namespace wz::legacy {

namespace {

using nlohmann::json;
using wz::server::Params;
using wz::server::Response;

// Packs 8 random bytes into one number, high byte first, and keeps the low 53 bits, so ids run
// from 1 to 9007199254740991. The value 0 is turned into 1, so no id is ever 0. Uniqueness is not
// checked here: the callers draw a new id on each attempt to create a player.
std::int64_t random_id() {
    std::string b = wz::server::random_bytes(8);
    std::uint64_t v = 0;
    for (unsigned char c : b) v = (v << 8) | c;
    v &= (1ULL << 53) - 1;  // stays exact in every JSON reader
    return v == 0 ? 1 : static_cast<std::int64_t>(v);
}

// One random byte makes one digit: byte 137 gives 7. Leading zeros stay, so the result has n
// characters.
std::string random_digits(int n) {
    std::string b = wz::server::random_bytes(static_cast<std::size_t>(n));
    std::string out;
    for (unsigned char c : b) out += static_cast<char>('0' + c % 10);
    return out;
}

// Checked tokens are cached per I/O thread, so the hot requests take no lock;
// a generation number, bumped whenever a cached session may have become
// wrong (a deletion, a renewal), makes every thread look again.
struct CachedSession {
    std::int64_t player_id = 0;
    std::int64_t expires_ms = 0;
    std::int64_t checked_ms = 0;
    std::uint64_t generation = 0;
};

// Both variables live once per thread, not once per Accounts, so the owner is remembered and the
// map emptied when a different object asks. Otherwise sessions cached for one Accounts would be
// answered by another.
std::unordered_map<std::string, CachedSession>& thread_sessions(const void* owner) {
    thread_local const void* cached_for = nullptr;
    thread_local std::unordered_map<std::string, CachedSession> sessions;
    if (cached_for != owner) {
        sessions.clear();
        cached_for = owner;
    }
    return sessions;
}

}  // namespace

Accounts::Accounts(const LegacySettings& settings, LegacyStore& store, wz::server::RevocationList& revocations,
                   Avatars& avatars)
    : s_(settings),
      store_(store),
      revocations_(revocations),
      avatars_(avatars),
      providers_(s_.providers),
      limiter_(s_.sign_in_limits) {
    // Badge pictures are drawn once here and served from memory afterwards. The key is the file
    // name that profile puts into a badge's address; a badge that fails to encode is left out, and
    // badge_picture answers 404 for it.
    for (const auto& b : all_badges()) {
        auto png = encode_png(draw_badge(b.colour, b.rays));
        if (png.ok()) badge_pictures_[b.id + ".png"] = png.value();
    }
}

// ------------------------------------------------------------------ sessions

std::optional<std::int64_t> Accounts::session_player(const Params& params, std::int64_t now_ms) {
    auto it_token = params.find("access_token");
    if (it_token == params.end()) return std::nullopt;
    const std::string& token = it_token->second;
    // The length is bounded before hashing, so an oversized parameter costs no digest and no
    // storage lookup.
    if (token.empty() || token.size() > 256) return std::nullopt;
    // The digest is the key in both the cache and the store, and issue_tokens stores sessions
    // under the same one; the token itself is kept in neither.
    std::string hash = wz::server::token_digest(token);
    auto& cache = thread_sessions(this);
    // Read before the store is asked. If a deletion or renewal bumps the number during the lookup,
    // the entry below carries the old number and the next request looks again; read afterwards, a
    // stale answer would pass as current.
    std::uint64_t generation = sessions_generation_.load(std::memory_order_acquire);
    if (auto it = cache.find(hash); it != cache.end()) {
        const auto& c = it->second;
        // All three must hold: no bump since the lookup, the session not yet expired, and the
        // lookup recent enough. The last one bounds how long a change made elsewhere in the store
        // can go unnoticed by this thread.
        if (c.generation == generation && c.expires_ms > now_ms && now_ms - c.checked_ms < s_.session_cache_ms)
            return c.player_id;
        cache.erase(it);
    }
    auto found = store_.find_session(hash, now_ms);
    // A storage failure reads as "no session" to the caller. Neither outcome is cached, so the
    // next request asks the store again.
    if (!found.ok() || !found.value()) return std::nullopt;
    // Bounds the memory of each thread. Dropping everything is simple and only costs new lookups.
    if (cache.size() > 100000) cache.clear();
    cache[hash] = CachedSession{found.value()->first, found.value()->second, now_ms, generation};
    return found.value()->first;
}

// Touches no map: other threads' caches cannot be reached from here. Each thread notices the new
// number in session_player and drops its outdated entries one by one as they are asked for.
void Accounts::forget_sessions() { sessions_generation_.fetch_add(1, std::memory_order_acq_rel); }

// The session is stored before anything is answered, so a client never receives an access token
// the store does not know. Both tokens take their expiry from the same moment, in milliseconds for
// the store and in seconds for the JWT.
Response Accounts::issue_tokens(const Player& p, bool with_phone_id, std::int64_t now_ms) {
    std::string token = wz::server::random_token_hex();
    std::int64_t expires = now_ms + s_.token_seconds * 1000;
    if (auto added = store_.add_session(wz::server::token_digest(token), p.id, expires); !added.ok()) {
        wz::server::log_line("session not stored: " + added.error().message);
        return storage_failure();
    }
    // "sub" is the id as a string, the same form delete_account hands to the revocation list; the
    // two must stay alike for a revocation to match. JWT times are whole seconds, so now_ms
    // 1700000000500 gives "iat" 1700000000.
    json claims = {{"iss", s_.jwt_issuer},
                   {"aud", s_.jwt_audience},
                   {"sub", std::to_string(p.id)},
                   {"uid", p.id},
                   {"name", p.display_name},
                   {"avatar", avatars_.url_of(p.avatar)},
                   {"iat", now_ms / 1000},
                   {"exp", expires / 1000}};
    json answer = {{"AccessToken", token},
                   {"NewToken", wz::server::jwt_sign(claims, *s_.jwt_key, s_.jwt_kid)},
                   {"ExpireIn", s_.token_seconds},
                   {"UserId", p.id}};
    if (with_phone_id) answer["PhoneId"] = p.login_key;
    return Response::json(200, answer);
}

// ------------------------------------------------------------------ sign-in

std::string Accounts::display_name_for(const std::string& preferred) {
    auto name = normalise_display_name(preferred);
    if (name.ok()) {
        auto taken = store_.name_taken(name.value(), 0);
        // Only a clear "not taken" lets the name through unchanged. A failed check counts as taken
        // and leads to the numbered form.
        if (taken.ok() && !taken.value()) return name.value();
        // A provider name that is taken gets a number; cut so it stays within 30.
        std::string base = wz::utf8::substring(name.value(), 0, kMaxNameLength - 5);
        // 25 characters of the name, a space and 4 digits make 30 at most. Whether the numbered
        // name is free is not checked here; create_player decides, and get_or_create tries again
        // if it refuses.
        return base + " " + random_digits(4);
    }
    return "Gracz " + random_digits(6);
}

// Finds the account for this login or creates it, then issues tokens either way. The lookup is
// repeated on every pass, so when two requests create the same login at once, the loser finds the
// winner's account and signs in to it.
Response Accounts::get_or_create(AccountKind kind, const std::string& login_key, std::string preferred_name,
                                 bool with_phone_id, std::int64_t now_ms) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto existing = store_.find_by_login(kind, login_key);
        if (!existing.ok()) return storage_failure();
        if (existing.value()) return issue_tokens(*existing.value(), with_phone_id, now_ms);
        Player p;
        // A new id on each pass, so a clash of ids is not repeated.
        p.id = random_id();
        p.kind = kind;
        p.login_key = login_key;
        // The preferred name gets one chance; later passes no longer insist on it, so a contested
        // name cannot use up all the attempts.
        p.display_name = display_name_for(attempt == 0 ? preferred_name : "");
        p.added_ms = now_ms;
        auto outcome = store_.create_player(p);
        if (!outcome.ok()) return storage_failure();
        if (outcome.value() == CreateOutcome::created) return issue_tokens(p, with_phone_id, now_ms);
        // login taken: someone created it at the same moment; the next pass signs in to it.
    }
    return storage_failure();
}

Response Accounts::device_sign_in(const std::string& phone_id, std::int64_t now_ms) {
    return get_or_create(AccountKind::device, phone_id, "", true, now_ms);
}

// Call this before email_sign_in and pass both the same remote and account: the success reported
// there must reach the counters that were charged here.
std::optional<Response> Accounts::admit_email_sign_in(const std::string& remote, const std::string& account) {
    if (auto wait = limiter_.admit(remote, account)) return wz::server::SignInRateLimiter::too_many_attempts(*wait);
    return std::nullopt;
}

Response Accounts::email_sign_in(const std::optional<std::string>& address, const std::string& account,
                                 const std::string& password, const std::string& remote, std::int64_t now_ms) {
    std::optional<Player> player;
    // Without a usable address the player stays empty, and the request still goes through the
    // password check below to the same 401.
    if (address) {
        auto found = store_.find_by_login(AccountKind::email, *address);
        if (!found.ok()) return storage_failure();
        player = found.value();
    }
    // Verify against a hash even for unknown addresses, so timing does not
    // tell which addresses have accounts.
    static const std::string dummy = wz::server::hash_password("dummy-password", s_.password_cost).value();
    // The order of the operands matters: verify_password runs first in every case, and only then
    // does a missing player turn the result to false. With the operands swapped, an unknown
    // address would skip the slow hash.
    bool good = wz::server::verify_password(password, player ? player->password_hash : dummy) && player;
    if (!good) return Response::error(401, "e-mail address or password is wrong");
    limiter_.succeeded(remote, account);
    return issue_tokens(*player, false, now_ms);
}

Response Accounts::create_email_account(const std::string& name, const std::string& address,
                                        const std::string& password, std::int64_t now_ms) {
    // The address and the name are checked before hashing, so the usual refusals cost no slow
    // hash. These checks can be overtaken by another request; the outcome of create_player has the
    // last word.
    auto existing = store_.find_by_login(AccountKind::email, address);
    if (!existing.ok()) return storage_failure();
    if (existing.value()) return Response::error(461, "e-mail address already registered");
    auto taken = store_.name_taken(name, 0);
    if (!taken.ok()) return storage_failure();
    if (taken.value()) return Response::error(463, "name already taken");
    // Hashed once outside the loop, as further attempts change only the id.
    auto hash = wz::server::hash_password(password, s_.password_cost);
    if (!hash.ok()) return Response::error(500, "password hashing failed");
    for (int attempt = 0; attempt < 4; ++attempt) {
        Player p;
        p.id = random_id();
        p.kind = AccountKind::email;
        p.login_key = address;
        p.display_name = name;
        p.password_hash = hash.value();
        p.added_ms = now_ms;
        auto outcome = store_.create_player(p);
        if (!outcome.ok()) return storage_failure();
        if (outcome.value() == CreateOutcome::created) return issue_tokens(p, false, now_ms);
        if (outcome.value() == CreateOutcome::login_taken) return Response::error(461, "e-mail address already registered");
        // Neither created nor login_taken: the name is checked again to see whether someone took
        // it meanwhile. If it is still free, the next pass tries with a new id.
        auto still = store_.name_taken(name, 0);
        if (still.ok() && still.value()) return Response::error(463, "name already taken");
    }
    return storage_failure();
}

Response Accounts::provider_sign_in(const ProviderRoute& route, const std::string& token, std::int64_t now_ms) {
    // route.verify points to a member function of ProvidersClient, so one flow serves each
    // provider. It takes the time in seconds, hence the division.
    auto verdict = (providers_.*route.verify)(token, now_ms / 1000);
    if (auto* failure = std::get_if<ProviderFailure>(&verdict)) {
        wz::server::log_line(wz::utf8::lower(route.provider) + " sign-in refused: " + failure->message);
        // A provider that could not be reached is a 502, which says nothing about the token; a
        // token that was turned down is a 401 with the route's own text.
        return failure->unavailable ? Response::error(502, std::string(route.provider) + " could not be asked")
                                    : Response::error(401, route.refusal);
    }
    const auto& who = std::get<ProviderIdentity>(verdict);
    // The provider's subject is the login key, so an account survives a change of name at the
    // provider. The display name matters only when the account is first created.
    return get_or_create(route.kind, who.subject, who.display_name, false, now_ms);
}

// ------------------------------------------------------------------ signed in

Response Accounts::renew(std::int64_t player_id, const std::string& old_token, std::int64_t now_ms) {
    auto player = store_.find_by_id(player_id);
    if (!player.ok()) return storage_failure();
    if (!player.value()) return unauthorized();
    // The device identifier is returned to device accounts only, as at their sign-in.
    Response answer = issue_tokens(*player.value(), player.value()->kind == AccountKind::device, now_ms);
    if (answer.status == 200) {
        // The old token stays usable for a short while: an answer lost on the
        // way must not leave the app with a dead token until it expires.
        std::string old_hash = wz::server::token_digest(old_token);
        (void)store_.shorten_session(old_hash, now_ms + s_.renewed_token_grace_seconds * 1000);
        // Cached entries still hold the old token's original expiry and could honour it beyond the
        // grace; the bump makes each thread read the shortened one.
        forget_sessions();
    }
    return answer;
}

Response Accounts::profile(std::int64_t player_id) {
    auto player = store_.find_by_id(player_id);
    if (!player.ok()) return storage_failure();
    if (!player.value()) return unauthorized();
    auto stats = store_.stats(player_id);
    if (!stats.ok()) return storage_failure();
    const auto& st = stats.value();
    json badges = json::array();
    for (const auto& b : earned_badges(st)) badges.push_back({{"Name", b.name}, {"Url", s_.public_url + "/badges/" + b.id + ".png"}});
    // With no games the average is 0.0 instead of a division by zero; 250 points in 4 games give
    // 62.5. "Added" wraps the milliseconds in the /Date(...)/ form.
    json body = {{"DisplayName", player.value()->display_name},
                 {"AvatarL", avatars_.url_of(player.value()->avatar)},
                 {"Points", st.points},
                 {"AvgPoints", st.games ? static_cast<double>(st.points) / static_cast<double>(st.games) : 0.0},
                 {"Games", st.games},
                 {"Words", st.words},
                 {"MaxWords", st.max_words},
                 {"Added", "/Date(" + std::to_string(player.value()->added_ms) + ")/"},
                 {"Badges", badges}};
    return Response::json(200, body);
}

// The store checks and changes the name in one call, and false means the name is taken. JWTs
// issued earlier keep the old name in their claims until new tokens are issued.
Response Accounts::rename(std::int64_t player_id, const std::string& name) {
    auto renamed = store_.rename(player_id, name);
    if (!renamed.ok()) return storage_failure();
    if (!renamed.value()) return Response::error(463, "name already taken");
    return Response::json(200, json{{"DisplayName", name}});
}

Response Accounts::delete_account(std::int64_t player_id, std::int64_t now_ms) {
    // Read before the deletion, because the avatar's file name is needed after the player is gone.
    auto player = store_.find_by_id(player_id);
    if (!player.ok()) return storage_failure();
    // The royale server reads this list: revoked first, so a deleted account
    // never keeps a token it honours. Should the deletion then fail, signing
    // in again gives a token issued after the revocation.
    if (auto revoked = revocations_.revoke(std::to_string(player_id), now_ms / 1000); !revoked.ok()) {
        wz::server::log_line("account tokens not revoked: " + revoked.error().message);
        return storage_failure();
    }
    if (auto deleted = store_.delete_player(player_id); !deleted.ok()) {
        wz::server::log_line("account not deleted: " + deleted.error().message);
        return storage_failure();
    }
    // Bumped only after the deletion: a thread that looked again earlier could find the session
    // still there and cache it under the new number.
    forget_sessions();
    if (player.value()) avatars_.remove(player.value()->avatar);
    return Response::json(200, json::object());
}

// The name is only a key into the pictures made by the constructor, so a request never reaches the
// file system.
Response Accounts::badge_picture(const std::string& name) const {
    auto it = badge_pictures_.find(name);
    if (it == badge_pictures_.end()) return Response::error(404, "no such badge");
    Response r;
    r.content_type = "image/png";
    r.body = it->second;
    r.headers.emplace_back("Cache-Control", "public, max-age=86400");
    return r;
}

void Accounts::take_in_revocations(std::int64_t now_ms) {
    // The cutoff lies one token life and one day back: with 3600-second tokens, at second
    // 1700000000 it is 1699910000. clean_up prunes at the same cutoff.
    auto fresh = revocations_.refresh(now_ms / 1000 - s_.token_seconds - 86400);
    if (!fresh.ok()) return wz::server::log_line("revoked accounts not read: " + fresh.error().message);
    // Caches are dropped only when the refresh brought something, so a quiet poll costs the
    // threads no new lookups.
    if (!fresh.value().empty()) forget_sessions();
}

void Accounts::clean_up(std::int64_t now_ms) {
    (void)store_.delete_expired_sessions(now_ms);
    // A day beyond the longest token life, so no clock skew revives one.
    (void)revocations_.prune(now_ms / 1000 - s_.token_seconds - 86400);
}

}  // namespace wz::legacy
