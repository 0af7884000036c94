/*
 * Builds the server clients from one shared ApiInstallation kept in app_services(). install_api
 * fills it with the HTTP client, the engine and the setup, and the get functions read it on each
 * call. The account client can be had before that and then fails its requests through
 * NoHttpClient; the others come back null. The HTTP client and the engine are held by plain
 * pointer, so they must outlive their use here.
 */
#include "client/app/api/api.h"

#include <optional>
#include <utility>

#include "client/app/appServices.h"
#include "client/app/apple/api.h"
#include "client/app/config.h"
#include "client/app/facebook/api.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/settings.h"
#include "client/engine/engine.h"

namespace wz::app {
namespace {

// Stands in before start-up installed the real client: every request fails
// at once, so callers still get their one event.
class NoHttpClient final : public platform::HttpClient {
public:
    // The callback runs before send returns, so it fires before the caller has the request id.
    platform::RequestId send(platform::HttpRequest, std::function<void(const platform::HttpResponse&)> done) override {
        done(failed());
        return ++next_;
    }
    platform::RequestId download(platform::HttpRequest, std::string,
                                 std::function<void(const platform::HttpResponse&)> done) override {
        done(failed());
        return ++next_;
    }
    void cancel(platform::RequestId) override {}
    void poll() override {}

private:
    static platform::HttpResponse failed() {
        platform::HttpResponse r;
        r.error = "no HTTP client installed";
        return r;
    }
    platform::RequestId next_ = 0;
};

}  // namespace

ApiInstallation::ApiInstallation() : none(std::make_unique<NoHttpClient>()) {}

ApiInstallation::~ApiInstallation() = default;

ApiSetup api_setup_from(const Config& config, const std::string& platform) {
    ApiSetup setup;
    setup.legacy_url = config.legacy_url;
    setup.royale_url = config.royale_url;
    setup.client_id = config.client_id_for(platform);
    setup.facebook_login = [](SignInListener listener) { facebook::login(std::move(listener)); };
    // On other platforms apple_login stays an empty function.
    if (platform == "ios") setup.apple_login = [](SignInListener listener) { apple::login(std::move(listener)); };
    setup.log_sign_up = [] { analytics().logSignUp(); };
    return setup;
}

void install_api(platform::HttpClient& http, engine::Engine& engine, std::filesystem::path resources_dir,
                 ApiSetup setup) {
    auto& installed = app_services().api;
    // An installation may exist already, made by getAccountApi or an earlier install; reusing it
    // keeps the same device_creation that account clients handed out before were given.
    if (!installed) installed = std::make_unique<ApiInstallation>();
    ApiInstallation& i = *installed;
    i.http = &http;
    i.engine = &engine;
    i.setup = std::move(setup);
    // Comes after the setup is stored because it reads the address from there. Replacing the
    // avatar client destroys the old one, so a pointer from an earlier getAvatarApi call no longer
    // holds.
    i.avatar = std::make_unique<LegacyAvatar>(http, engine, settings().session, i.setup.legacy_url,
                                              std::move(resources_dir));
}

void reset_api() { app_services().api.reset(); }

namespace api {

std::unique_ptr<LegacyAccount> getAccountApi() {
    auto& installed = app_services().api;
    if (!installed) installed = std::make_unique<ApiInstallation>();
    ApiInstallation& i = *installed;
    return LegacyAccount::create(LegacyAccountOptions{i.http ? *i.http : *i.none, settings(), i.setup.legacy_url,
                                                      i.setup.client_id, i.setup.facebook_login,
                                                      i.setup.apple_login, i.setup.log_sign_up,
                                                      i.device_creation});
}

std::unique_ptr<LegacyClassic> getClassicApi() {
    const auto& i = app_services().api;
    // The installation alone is not enough: getAccountApi may have created it with no HTTP client
    // or engine.
    if (!i || !i->http || !i->engine) return nullptr;
    return std::make_unique<LegacyClassic>(*i->http, *i->engine, settings().session, i->setup.legacy_url);
}

std::unique_ptr<Royale> getRoyaleApi() {
    const auto& i = app_services().api;
    if (!i || !i->http || !i->engine) return nullptr;
    return std::make_unique<Royale>(*i->http, *i->engine, settings().session, i->setup.royale_url);
}

LegacyAvatar* getAvatarApi() {
    const auto& i = app_services().api;
    return i ? i->avatar.get() : nullptr;
}

}  // namespace api
}  // namespace wz::app
