#pragma once
// The legacy server's settings (config/legacy.json, keys documented in
// config/README.md). Secrets are never in the config itself: it names files
// under the data directory that hold them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "server/core/auth/jwt.h"
#include "server/core/auth/password.h"
#include "server/core/auth/rate_limiter.h"
#include "server/core/http/service_main.h"
#include "server/core/storage/open_database.h"
#include "server/core/words/dealer.h"
#include "server/core/words/posting_window.h"
#include "server/core/words/round_clock.h"
#include "server/legacy/providers_client.h"

namespace wz::legacy {

struct LegacySettings {
    std::filesystem::path database_file;  // when storage is SQLite
    wz::server::StorageSettings storage;
    std::filesystem::path dictionary_file;
    std::filesystem::path avatars_dir;
    std::filesystem::path revoked_file;
    std::string public_url;
    wz::server::StageLengths stages;
    std::string board_secret;
    wz::server::DealerOptions dealer;
    std::int64_t token_seconds = 7 * 24 * 3600;
    std::int64_t session_cache_ms = 10000;
    std::int64_t renewed_token_grace_seconds = 300;
    std::optional<wz::server::KeyPair> jwt_key;
    std::string jwt_issuer, jwt_audience, jwt_kid;
    ProvidersSettings providers;
    std::size_t avatar_max_bytes = 2 << 20;
    wz::server::PasswordCost password_cost;
    wz::server::RateLimiterOptions sign_in_limits;
    unsigned blocking_threads = 4;
    unsigned picture_threads = 2;
    std::size_t rank_rows = 100;
    std::int64_t rank_cache_ms = 5000;
    wz::server::PostingRules posting;
};

wz::Result<LegacySettings> load_settings(wz::server::ServiceContext& context);

}  // namespace wz::legacy
