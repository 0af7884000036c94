#pragma once
// `api`: where every screen obtains its server clients. Each get*Api call
// except the avatar one returns a new client with its own listener, so an
// answer reaches only the screen that asked. Start-up installs the app's one
// HTTP client and the configured addresses; until then every request fails
// as a network error.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/app/api/legacyAccount.h"
#include "client/app/api/legacyAvatar.h"
#include "client/app/api/legacyClassic.h"
#include "client/app/api/royale.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

struct Config;

struct ApiSetup {
    std::string legacy_url;  // no trailing slash
    std::string royale_url;
    std::string client_id;   // the running platform's
    ProviderLogin facebook_login;
    ProviderLogin apple_login;
    std::function<void()> log_sign_up;
};

// Takes the client ids and addresses from the configuration for `platform`
// ("ios", "android", "desktop"), the sign-in adapters' app-wide logins and
// the analytics sign-up event.
ApiSetup api_setup_from(const Config& config, const std::string& platform);

// The hedged requests of the game clients run on `engine`'s timers.
void install_api(platform::HttpClient& http, engine::Engine& engine, std::filesystem::path resources_dir,
                 ApiSetup setup);
void reset_api();

// What install_api gave; AppServices keeps it.
struct ApiInstallation {
    ApiInstallation();
    ~ApiInstallation();
    platform::HttpClient* http = nullptr;
    engine::Engine* engine = nullptr;
    ApiSetup setup;
    std::unique_ptr<LegacyAvatar> avatar;
    std::shared_ptr<DeviceAccountCreation> device_creation = std::make_shared<DeviceAccountCreation>();
    std::unique_ptr<platform::HttpClient> none;  // fails every request until install_api
};

namespace api {

std::unique_ptr<LegacyAccount> getAccountApi();
// Nothing before install_api: these clients need the engine's timers.
std::unique_ptr<LegacyClassic> getClassicApi();
std::unique_ptr<Royale> getRoyaleApi();
// The one avatar client; nothing before install_api.
LegacyAvatar* getAvatarApi();

}  // namespace api
}  // namespace wz::app
