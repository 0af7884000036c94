#pragma once
// Accounts and sessions: device, e-mail and provider sign-in, registration,
// access tokens (stored hashed) with the royale bearer token beside them,
// renewal, name changes, deletion, and the profile with its badges.
//
// Every call takes the moment it runs at. The ones marked blocking hash
// passwords, ask the sign-in providers or wait on storage: run them on the
// accounts pool, never on an I/O thread.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/core/auth/rate_limiter.h"
#include "server/core/auth/revocations.h"
#include "server/core/http/forms.h"
#include "server/core/http/response.h"
#include "server/legacy/avatars.h"
#include "server/legacy/providers_client.h"
#include "server/legacy/settings.h"
#include "server/legacy/store.h"

namespace wz::legacy {

// What tells the two provider sign-ins apart; the flow is the same.
struct ProviderRoute {
    const char* token_field;
    std::size_t max_token_bytes;
    const char* provider;  // as the log and the refusal name it
    const char* refusal;
    AccountKind kind;
    std::variant<ProviderIdentity, ProviderFailure> (ProvidersClient::*verify)(const std::string&, std::int64_t);
};

class Accounts {
public:
    Accounts(const LegacySettings& settings, LegacyStore& store, wz::server::RevocationList& revocations,
             Avatars& avatars);

    // The player of the unexpired access_token among `params`; nothing for a
    // missing, over-long, unknown or expired one.
    std::optional<std::int64_t> session_player(const wz::server::Params& params, std::int64_t now_ms);

    // The device identifier is the device account's only credential, so an
    // unknown one (a phone whose account was deleted) simply gets a new account. Blocking.
    wz::server::Response device_sign_in(const std::string& phone_id, std::int64_t now_ms);
    // The refusal of a sign-in attempt of `account` from `remote` while either
    // is locked out; counted as failed until email_sign_in finds it good.
    std::optional<wz::server::Response> admit_email_sign_in(const std::string& remote, const std::string& account);
    // `address` is the normalised address, if what was sent is one. Blocking.
    wz::server::Response email_sign_in(const std::optional<std::string>& address, const std::string& account,
                                       const std::string& password, const std::string& remote, std::int64_t now_ms);
    // Blocking.
    wz::server::Response create_email_account(const std::string& name, const std::string& address,
                                              const std::string& password, std::int64_t now_ms);
    // Blocking.
    wz::server::Response provider_sign_in(const ProviderRoute& route, const std::string& token, std::int64_t now_ms);

    // New tokens for a signed-in player; `old_token` stays usable for a short grace.
    wz::server::Response renew(std::int64_t player_id, const std::string& old_token, std::int64_t now_ms);
    wz::server::Response profile(std::int64_t player_id);
    // `name` has passed normalise_display_name.
    wz::server::Response rename(std::int64_t player_id, const std::string& name);
    wz::server::Response delete_account(std::int64_t player_id, std::int64_t now_ms);
    // GET /badges/<name>
    wz::server::Response badge_picture(const std::string& name) const;

    // Drops expired sessions and revocations no token outlives.
    void clean_up(std::int64_t now_ms);
    // An account deleted through another instance sharing the revocation
    // list: its sessions cached here are looked up again.
    void take_in_revocations(std::int64_t now_ms);

private:
    wz::server::Response issue_tokens(const Player& p, bool with_phone_id, std::int64_t now_ms);
    wz::server::Response get_or_create(AccountKind kind, const std::string& login_key, std::string preferred_name,
                                       bool with_phone_id, std::int64_t now_ms);
    std::string display_name_for(const std::string& preferred);
    // Every I/O thread's cached sessions are looked up again.
    void forget_sessions();

    const LegacySettings& s_;
    LegacyStore& store_;
    wz::server::RevocationList& revocations_;
    Avatars& avatars_;
    ProvidersClient providers_;
    wz::server::SignInRateLimiter limiter_;
    std::map<std::string, std::string> badge_pictures_;
    std::atomic<std::uint64_t> sessions_generation_{0};
};

}  // namespace wz::legacy
