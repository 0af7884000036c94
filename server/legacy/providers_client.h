#pragma once
// Verifying sign-ins with Facebook and Apple (in development: the providers
// stand-in on loopback). Blocking calls: run them on the blocking pool.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "common/result.h"
#include "server/core/auth/jwt.h"

namespace wz::legacy {

struct ProvidersSettings {
    std::string base_url = "https://127.0.0.1:8443";
    std::string ca_file;  // trusted CA for the providers' certificate; empty = system store
    long timeout_ms = 5000;
    std::string facebook_app_id;
    std::string facebook_app_secret;  // read from the file the config names
    std::string apple_issuer = "https://127.0.0.1:8443/apple";
    std::string apple_client_id;
};

struct ProviderIdentity {
    std::string subject;       // stable per person
    std::string display_name;  // may be empty
};

// Why a sign-in failed: the token was refused, or the provider could not be asked.
struct ProviderFailure {
    bool unavailable = false;
    std::string message;
};

class ProvidersClient {
public:
    explicit ProvidersClient(ProvidersSettings settings) : settings_(std::move(settings)) {}

    // Facebook: the token's debug answer must say valid, for our app, unexpired.
    std::variant<ProviderIdentity, ProviderFailure> verify_facebook(const std::string& access_token,
                                                                     std::int64_t now_seconds);
    // Apple: EdDSA identity token checked with the JWKS key of its kid:
    // issuer, audience (our client id), expiry.
    std::variant<ProviderIdentity, ProviderFailure> verify_apple(const std::string& identity_token,
                                                                  std::int64_t now_seconds);

private:
    struct HttpAnswer {
        long status = 0;
        std::string body;
    };
    wz::Result<HttpAnswer> get(const std::string& path_and_query, const std::string& authorization);
    wz::Result<wz::server::PublicKey> apple_key(const std::string& kid);

    ProvidersSettings settings_;
    std::mutex keys_mutex_;
    std::map<std::string, wz::server::PublicKey> apple_keys_;
    std::chrono::steady_clock::time_point keys_fetched_{};
};

}  // namespace wz::legacy
