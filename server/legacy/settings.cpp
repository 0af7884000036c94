/*
 * Reads the service's configuration into one LegacySettings, with a default and, for numbers, an
 * allowed range for nearly every key. load_settings works from top to bottom and returns the first
 * error it meets, so a bad value stops the start. File names are resolved against the data
 * directory, seconds become milliseconds where the rounds need them, and secrets are read from
 * files of their own.
 */
#include "server/legacy/settings.h"

#include <algorithm>

namespace wz::legacy {

namespace {

// Keys files carry a trailing newline when made by shell tools.
std::string strip(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    // Blanks at the front are kept; a string of nothing but these characters comes back empty.
    return s;
}

}  // namespace

// Declares var in the enclosing scope, or returns the error from the calling function. It expands
// to several statements, so it needs a braced block and a name not yet used in that scope.
#define WZ_TRY(var, expr)                     \
    auto var##_result = (expr);               \
    if (!var##_result.ok()) return var##_result.error(); \
    auto var = std::move(var##_result).value()

wz::Result<LegacySettings> load_settings(wz::server::ServiceContext& ctx) {
    const auto& c = ctx.config;
    LegacySettings s;
    WZ_TRY(db, c.get_string("database", "legacy.db"));
    s.database_file = ctx.in_data_dir(db);
    WZ_TRY(storage, wz::server::load_storage_settings(c));
    s.storage = std::move(storage);
    WZ_TRY(dict, c.get_string("dictionary", "dict/classic.dawg"));
    s.dictionary_file = ctx.in_data_dir(dict);
    WZ_TRY(avatars, c.get_string("avatars.dir", "avatars"));
    s.avatars_dir = ctx.in_data_dir(avatars);
    // 2 << 20 is 2 MiB; the range runs from 1 KiB to 16 MiB. The lower bound also makes the cast
    // to an unsigned size harmless.
    WZ_TRY(max_avatar, c.get_int_in("avatars.maxUploadBytes", 2 << 20, 1024, 16 << 20));
    s.avatar_max_bytes = static_cast<std::size_t>(max_avatar);
    WZ_TRY(url, c.get_string("publicUrl", "https://127.0.0.1:8441"));
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url.rfind("https://", 0) != 0) return c.error_at("publicUrl", "must start with https://");
    s.public_url = url;

    WZ_TRY(game, c.get_int_in("stages.gameSeconds", 120, 1, 3600));
    WZ_TRY(answers, c.get_int_in("stages.answersSeconds", 15, 1, 3600));
    WZ_TRY(results, c.get_int_in("stages.resultsSeconds", 15, 1, 3600));
    // Configured in seconds, kept in milliseconds: 120 becomes 120,000.
    s.stages = {game * 1000, answers * 1000, results * 1000};
    // Stages given by the context replace the configured ones, which are still read and checked.
    // This must happen before early_ms is worked out from the game stage: 120 s gives min(5000,
    // 30000) = 5000 ms, 10 s gives 2500 ms.
    if (ctx.stages) s.stages = {ctx.stages->game * 1000, ctx.stages->answers * 1000, ctx.stages->results * 1000};
    // A post may arrive a little before the client's end of play; never so
    // early that a late copy of the previous round's post could land in it.
    s.posting.early_ms = std::min<std::int64_t>(5000, s.stages.game_ms / 4);
    WZ_TRY(window, c.get_int_in("rounds.postingWindowMs", 2000, 0, 60000));
    s.posting.window_ms = window;

    WZ_TRY(secret, c.read_file_setting("boardSecretFile", ctx.data_dir));
    // Stripped before it is measured, so a trailing newline does not count towards the 16
    // characters.
    s.board_secret = strip(secret);
    if (s.board_secret.size() < 16) return c.error_at("boardSecretFile", "the secret file holds fewer than 16 characters");
    WZ_TRY(min_words, c.get_int_in("board.minWords", 0, 0, 2000));
    WZ_TRY(attempts, c.get_int_in("board.maxAttempts", 200, 1, 100000));
    s.dealer.min_words = static_cast<std::size_t>(min_words);
    s.dealer.max_attempts = static_cast<int>(attempts);

    // The default is 604,800 seconds, a week; the range runs from a minute to 366 days.
    WZ_TRY(token_seconds, c.get_int_in("tokens.expireSeconds", 7 * 24 * 3600, 60, 366LL * 24 * 3600));
    s.token_seconds = token_seconds;
    WZ_TRY(cache_ms, c.get_int_in("tokens.cacheMs", 10000, 0, 600000));
    s.session_cache_ms = cache_ms;
    WZ_TRY(grace, c.get_int_in("tokens.renewedGraceSeconds", 300, 0, 86400));
    s.renewed_token_grace_seconds = grace;
    WZ_TRY(revoked, c.get_string("tokens.revokedFile", "revoked.db"));
    s.revoked_file = ctx.in_data_dir(revoked);

    WZ_TRY(key_file, c.get_string("jwt.privateKeyFile", "keys/legacy-jwt.pem"));
    // The key is loaded now, so a missing or unreadable file stops the start rather than the first
    // token to be signed.
    auto key = wz::server::KeyPair::load_pem_file(ctx.in_data_dir(key_file));
    if (!key.ok()) return c.error_at("jwt.privateKeyFile", key.error().message);
    s.jwt_key = key.value();
    WZ_TRY(issuer, c.get_string("jwt.issuer", "wyrazomat-legacy"));
    WZ_TRY(audience, c.get_string("jwt.audience", "wyrazomat-royale"));
    WZ_TRY(kid, c.get_string("jwt.kid", "legacy-1"));
    s.jwt_issuer = issuer;
    s.jwt_audience = audience;
    s.jwt_kid = kid;

    WZ_TRY(pbase, c.get_string("providers.baseUrl", "https://127.0.0.1:8443"));
    while (!pbase.empty() && pbase.back() == '/') pbase.pop_back();
    s.providers.base_url = pbase;
    WZ_TRY(pca, c.get_string("providers.caFile", "tls/ca.pem"));
    // An empty setting stays empty; resolving it would turn it into a path to the data directory.
    s.providers.ca_file = pca.empty() ? "" : ctx.in_data_dir(pca).string();
    WZ_TRY(ptimeout, c.get_int_in("providers.timeoutMs", 5000, 100, 60000));
    s.providers.timeout_ms = static_cast<long>(ptimeout);
    WZ_TRY(fb_app, c.get_string("providers.facebookAppId", ""));
    s.providers.facebook_app_id = fb_app;
    // The secret file is required only when an app id is set, so a server without Facebook sign-in
    // can start without one.
    if (!fb_app.empty()) {
        WZ_TRY(fb_secret, c.read_file_setting("providers.facebookAppSecretFile", ctx.data_dir));
        s.providers.facebook_app_secret = strip(fb_secret);
    }
    WZ_TRY(apple_iss, c.get_string("providers.appleIssuer", "https://127.0.0.1:8443/apple"));
    WZ_TRY(apple_client, c.get_string("providers.appleClientId", ""));
    s.providers.apple_issuer = apple_iss;
    s.providers.apple_client_id = apple_client;

    WZ_TRY(t_cost, c.get_int_in("password.timeCost", 2, 1, 20));
    // Counted in KiB: the default 19 * 1024 is 19 MiB and the upper bound 1 << 21 is 2 GiB. Hashes
    // running side by side each need this much, so weigh it against blockingThreads: 4 at the
    // default take 76 MiB.
    WZ_TRY(m_cost, c.get_int_in("password.memoryKib", 19 * 1024, 8, 1 << 21));
    WZ_TRY(par, c.get_int_in("password.parallelism", 1, 1, 16));
    s.password_cost = {static_cast<std::uint32_t>(t_cost), static_cast<std::uint32_t>(m_cost),
                       static_cast<std::uint32_t>(par)};

    WZ_TRY(free_failures, c.get_int_in("signInLimit.freeFailures", 5, 0, 1000));
    WZ_TRY(first_lock, c.get_int_in("signInLimit.firstLockMs", 1000, 1, 3600000));
    // The default is 900,000 ms, a quarter of an hour; the bound is one day.
    WZ_TRY(max_lock, c.get_int_in("signInLimit.maxLockMs", 15 * 60 * 1000, 1, 86400000));
    s.sign_in_limits.free_failures = static_cast<int>(free_failures);
    s.sign_in_limits.first_lock_ms = first_lock;
    s.sign_in_limits.max_lock_ms = max_lock;

    WZ_TRY(threads, c.get_int_in("blockingThreads", 4, 1, 64));
    s.blocking_threads = static_cast<unsigned>(threads);
    // Counted apart from blockingThreads because pictures have a pool of their own.
    WZ_TRY(picture_threads, c.get_int_in("pictureThreads", 2, 1, 64));
    s.picture_threads = static_cast<unsigned>(picture_threads);
    WZ_TRY(rank_rows, c.get_int_in("rank.rows", 100, 1, 10000));
    s.rank_rows = static_cast<std::size_t>(rank_rows);
    WZ_TRY(rank_cache, c.get_int_in("rank.cacheMs", 5000, 0, 600000));
    s.rank_cache_ms = rank_cache;
    return s;
}

#undef WZ_TRY

}  // namespace wz::legacy
