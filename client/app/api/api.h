#pragma once
// `api`: where every screen obtains its server clients. Each get*Api call
// except the avatar one returns a new client with its own listener, so an
// answer reaches only the screen that asked. Start-up installs the app's one
// HTTP client and the configured addresses; until then every request fails
// as a network error.
#include <functional>
#include <memory>
#include <string>

#include "client/app/api/legacyAccount.h"
#include "client/platform/http.h"

namespace wz::app {

struct Config;

struct ApiSetup {
    std::string legacy_url;  // no trailing slash
    std::string royale_url;
    std::string client_id;   // the running platform's
    std::string royale_salt;
    ProviderLogin facebook_login;
    ProviderLogin apple_login;
    std::function<void()> log_sign_up;
};

// Takes the client ids and addresses from the configuration for `platform`
// ("ios", "android", "desktop") and the adapters' app-wide logins.
ApiSetup api_setup_from(const Config& config, const std::string& platform);

void install_api(platform::HttpClient& http, ApiSetup setup);
void reset_api();

namespace api {

std::shared_ptr<LegacyAccount> getAccountApi();

}  // namespace api
}  // namespace wz::app
