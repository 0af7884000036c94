#pragma once
// The running app's services in one object that run_app (or a test harness)
// owns. Members are declared in dependency order: each may use the ones above
// it, so they are built top down and destroyed bottom up without a hand-kept
// list of resets. The engine sits below the services its scenes use and
// above those that reach into its tree.
//
// The app-wide accessors (settings(), skin(), sounds() …) read the one that
// exists; there is at most one at a time.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/image.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/system.h"
#include "client/engine/engine.h"
#include "client/platform/sign_in.h"
#include "client/platform/tracking.h"

namespace wz::app {

struct ApiInstallation;
class Popup;
namespace facebook {
class Api;
}
namespace apple {
class Api;
}

// Owns the app's engine. Unlike a unique_ptr, dropping it leaves the engine
// reachable until its destructor is done: the scenes it destroys first still
// cancel their timers on it.
class EngineSlot {
public:
    EngineSlot() = default;
    ~EngineSlot() { reset(); }
    EngineSlot(const EngineSlot&) = delete;
    EngineSlot& operator=(const EngineSlot&) = delete;
    EngineSlot& operator=(std::unique_ptr<engine::Engine> engine) {
        reset();
        engine_ = std::move(engine);
        return *this;
    }
    void reset() {
        delete engine_.get();
        (void)engine_.release();
    }
    engine::Engine* get() const { return engine_.get(); }
    engine::Engine* operator->() const { return engine_.get(); }
    engine::Engine& operator*() const { return *engine_; }
    explicit operator bool() const { return engine_ != nullptr; }
    bool operator==(std::nullptr_t) const { return engine_ == nullptr; }

private:
    std::unique_ptr<engine::Engine> engine_;
};

struct AppServices {
    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Opens the app-wide store on these backends, dropping the one before
    // with everything that reads it (sounds).
    void open_settings(SettingsHome home);

    // First in, last out: the accessors reach these services until the
    // last member is gone (a scene's destructor may still write a setting).
    struct Registration {
        explicit Registration(AppServices* services);
        ~Registration();
    } registration{this};

    SettingsHome stores;
    std::unique_ptr<Settings> settings;
    Skin skin;
    platform::System* system = nullptr;
    Links links;
    std::string client_id;
    std::string royale_salt;

    // Audio and haptics outlive the sounds played on them.
    std::unique_ptr<platform::Audio> audio;
    std::unique_ptr<platform::Haptics> haptics;
    std::unique_ptr<Sounds> sounds;

    std::unique_ptr<ApiInstallation> api;
    std::unique_ptr<OwnImageHttp> own_image_http;  // before install_remote_images
    std::unique_ptr<RemoteImages> images;

    // Scenes go with the engine while everything above still works.
    EngineSlot engine;
    std::optional<ScreenLimits> screen;  // of this engine's layout

    // These may show their prompts in the engine's tree, and house ads
    // close their overlay there.
    std::unique_ptr<platform::Tracking> tracking;
    std::unique_ptr<platform::SignIn> sign_in;
    std::optional<AnalyticsHome> analytics_home;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<AdMobHelper> ads;
    std::unique_ptr<facebook::Api> facebook;
    std::unique_ptr<apple::Api> apple;
    engine::NodeRef<Popup> api_error_dialog;
};

// The services that exist now; asserts that some do.
AppServices& app_services();
// Their engine; asserts that it exists.
engine::Engine& app_engine();

}  // namespace wz::app
