#include "client/app/app.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "client/app/ads/houseAds.h"
#include "client/app/api/api.h"
#include "client/app/appServices.h"
#include "client/app/apple/api.h"
#include "client/app/config.h"
#include "client/app/facebook/api.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/clientId.h"
#include "client/app/helpers/image.h"
#include "client/app/helpers/random.h"
#include "client/app/helpers/resources.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/system.h"
#include "client/app/scenes/classic/game.h"
#include "client/app/scenes/classic/wait.h"
#include "client/app/scenes/classic/rank.h"
#include "client/app/scenes/about.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/login.h"
#include "client/app/scenes/miniFour/game.h"
#include "client/app/scenes/miniWord/game.h"
#include "client/app/scenes/profile.h"
#include "client/app/scenes/profileEdit.h"
#include "client/app/scenes/profileEditName.h"
#include "client/app/scenes/royale/rank.h"
#include "client/app/scenes/royale/game.h"
#include "client/app/scenes/settings.h"
#include "client/app/scenes/shop.h"
#include "client/app/signin/signInSheet.h"
#include "client/app/unhandled_error.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/credentials.h"
#include "client/platform/curl_http_client.h"
#include "client/platform/file_preferences.h"
#include "client/platform/providers_sign_in.h"
#include "client/platform/tracking.h"
#include "client/platform/sdl_audio.h"
#include "client/platform/sdl_haptics.h"
#include "client/platform/sdl_system.h"

namespace wz::app {
namespace {

// The desktop system, except that leaving the app ends the engine's frame
// loop with the code asked for.
class EngineSystem final : public platform::System {
public:
    void bind(engine::Engine* engine) { engine_ = engine; }
    void open_url(const std::string& url) override { sdl_.open_url(url); }
    void exit_app(int code) override {
        if (engine_) engine_->quit(code);
    }
    void set_idle_timer_disabled(bool disabled) override { sdl_.set_idle_timer_disabled(disabled); }
    void hide_status_bar() override { sdl_.hide_status_bar(); }
    void set_ambient_audio_session() override { sdl_.set_ambient_audio_session(); }
    bool show_rating_prompt() override { return sdl_.show_rating_prompt(); }

private:
    platform::SdlSystem sdl_;
    engine::Engine* engine_ = nullptr;
};

void load_skin(Settings& store, const std::string& skin_name) {
    Skin& look = skin();
    look.load(skin_name);
    // A stored name whose file is gone or broken gave way to the fallback:
    // store what the player sees, so the next start does not fail on it again.
    if (look.name().empty() || look.name() == skin_name) return;
    engine::console_line("Skin \"" + skin_name + "\" could not be loaded; \"" + look.name() + "\" is used instead");
    store.setValue("global_skin", look.name());
}

// Created here so that it reads `global_analytics` before anything is reported.
void prepare_analytics() { analytics(); }
void log_app_open() { analytics().logAppOpen(); }
// The helper is installed by run_app; without it (tests) this does nothing.
void init_advertising() { adMobHelper().init(); }

// Sounds, music and vibration. A headless run has no sound device, and a
// desktop without one plays silent rather than failing to start.
void init_sounds(engine::Engine& engine) {
    std::unique_ptr<platform::Audio> audio;
    if (!engine.headless()) {
        auto opened = platform::SdlAudio::open();
        if (opened.ok())
            audio = std::move(*opened);
        else
            engine::console_line("No sound: " + opened.error().message);
    }
    if (!audio) audio = std::make_unique<platform::SilentAudio>();
    std::unique_ptr<platform::Haptics> haptics;
    if (engine.headless())
        haptics = std::make_unique<platform::NoHaptics>();
    else
        haptics = std::make_unique<platform::SdlHaptics>();
    SoundsHome home;
    home.resources_dir = resources_dir();
    home.android = engine.device().platform == "android";
    home.skin_sounds = [] { return skin_sounds_of(skin()); };
    // The service lives as long as the app, and its releases check it anyway.
    home.after = [&engine](std::int64_t ms, std::function<void()> fn) {
        engine.after(ms, std::move(fn), engine::Lifetime::app());
    };
    install_sounds(std::move(audio), std::move(haptics), std::move(home));
    sounds().init();
}

// The back key when no scene takes it: Android leaves the app, the other
// platforms have no default for it.
void install_key_and_suspend_handlers(engine::Engine& engine, platform::System& system) {
    // Routing the back key and suspend/resume to the current scene is the
    // scene manager's; what is left here is the system's default.
    if (engine.device().platform == "android") {
        platform::System* sys = &system;
        engine.set_unhandled_back_key_handler([sys] { sys->exit_app(0); });
    }
}

void register_scenes(engine::SceneManager& scenes) {
    register_lobby(scenes);
    register_about(scenes);
    classic::register_wait(scenes);
    classic::register_game(scenes);
    royale::register_game(scenes);
    classic::register_rank(scenes);
    royale::register_rank(scenes);
    miniFour::register_game(scenes);
    miniWord::register_game(scenes);
    register_login(scenes);
    register_profile(scenes);
    register_profile_edit_name(scenes);
    register_profile_edit(scenes);
    register_shop(scenes);
    register_settings(scenes);
}

// SDL on a Linux desktop without X11 or Wayland quietly falls back to its
// offscreen driver, which would run an invisible window forever. Only an
// explicit SDL_VIDEODRIVER is taken as the wish for that.
bool desktop_without_display() {
#if defined(__linux__) && !defined(__ANDROID__)
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
#else
    return false;
#endif
}

void print_no_display(const std::string& why) {
    std::cerr << "wyrazomat: no display to open the game window on: " << why << "\n";
}

}  // namespace

void start_app(engine::Engine& e, platform::System& system) {
    // 1. The settings store, then analytics, which reads its switch from it.
    Settings& store = settings();
    prepare_analytics();
    // 2. The screens reach the system (links, leaving the app) from here on.
    install_system(system);
    install_unhandled_error_handler(e, system);
    // 3.
    system.hide_status_bar();
    // 4. The shared generator seeded itself from the system's entropy; a
    // clock seed here would let anyone who knows the time rebuild its draws.
    // 5.
    const std::string skin_name = choose_skin_name(store, random_engine());
    // 6. and 7.
    load_skin(store, skin_name);
    init_sounds(e);
    // 8.
    install_key_and_suspend_handlers(e, system);
    // 9.
    if (e.device().platform == "ios") system.set_ambient_audio_session();
    // 10. and 11.
    log_app_open();
    init_advertising();
    // 12.
    register_scenes(e.scenes());
    e.scenes().go_to(kLobbyScene);
}

int run_app(const Options& options) {
    auto config = load_config(options.config_file);
    if (!config.ok()) {
        std::cerr << "wyrazomat: " << config.error().message << "\n";
        return kExitBadUsage;
    }
    auto device = platform::device_profile(options.device);
    if (!device.ok()) {
        std::cerr << "wyrazomat: " << device.error().message << "\n";
        return kExitBadUsage;
    }
    device->simulator = options.simulator;

    if (!options.headless && desktop_without_display()) {
        print_no_display("neither DISPLAY nor WAYLAND_DISPLAY is set; use --headless to run without a window");
        return kExitNoDisplay;
    }

    std::error_code ec;
    std::filesystem::create_directories(options.data_dir, ec);
    if (ec) {
        std::cerr << "wyrazomat: cannot create the data directory " << options.data_dir << ": " << ec.message() << "\n";
        return kExitDataDir;
    }
    // The platform remembers the tracking answer apart from the app's settings.
    auto platform_prefs = platform::FilePreferences::open(std::filesystem::path(options.data_dir) / "platform");
    if (!platform_prefs.ok()) {
        std::cerr << "wyrazomat: " << platform_prefs.error().message << "\n";
        return kExitDataDir;
    }
    // One HTTP client for the app, trusting only the configured CA; its answers
    // arrive in the engine's network step.
    platform::CurlHttpClient http(platform::CurlOptions{config->ca_file.string()});
    EngineSystem system;

    // The services own the stores from here on, whichever way this returns,
    // and go before what they refer to above.
    AppServices services;
    {
        auto preferences = platform::FilePreferences::open(options.data_dir);
        if (!preferences.ok()) {
            std::cerr << "wyrazomat: " << preferences.error().message << "\n";
            return kExitDataDir;
        }
        auto credentials = platform::open_credential_store(options.data_dir);
        if (!credentials.ok()) {
            std::cerr << "wyrazomat: " << credentials.error().message << "\n";
            return kExitDataDir;
        }
        SettingsHome stores;
        stores.preferences = std::move(*preferences);
        stores.credentials = std::move(*credentials);
        if (options.manual_clock)
            stores.owned_clock = std::make_unique<platform::ManualClock>(*options.manual_clock);
        else
            stores.owned_clock = std::make_unique<platform::SystemClock>();
        services.open_settings(std::move(stores));
    }
    platform::Clock& clock = *services.stores.owned_clock;
    engine::EngineOptions engine_options;
    engine_options.device = *device;
    engine_options.headless = options.headless;
    engine_options.clock = &clock;
    engine_options.script = options.script.value_or("");
    auto engine = engine::Engine::create(std::move(engine_options));
    if (!engine.ok()) {
        if (!options.headless) {
            print_no_display(engine.error().message);
            return kExitNoDisplay;
        }
        std::cerr << "wyrazomat: " << engine.error().message << "\n";
        return 1;
    }
    services.engine = std::move(*engine);
    engine::Engine& e = *services.engine;
    system.bind(&e);

    e.add_network_poll([&http] { http.poll(); }, engine::Lifetime::app());
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    install_remote_images(http, (ec ? std::filesystem::path("/tmp") : temp) / "wyrazomat");
    services.tracking = std::make_unique<platform::RememberedTracking>(
        **platform_prefs, engine_tracking_prompt(e), platform::tracking_preset(options.tracking.value_or("")));
    platform::ProvidersSignInOptions sign_in_options;
    sign_in_options.providers_url = config->providers_url;
    sign_in_options.facebook_app_id = config->facebook_app_id;
    sign_in_options.apple_client_id = config->apple_client_id;
    sign_in_options.apple_available = device->platform == "ios";
    services.sign_in = std::make_unique<platform::ProvidersSignIn>(http, sign_in_options, engine_sign_in_sheet(e));
    facebook::install(*services.sign_in, clock);
    apple::install(*services.sign_in);
    install_analytics({.http = &http,
                       .tracking = services.tracking.get(),
                       .master_switch = config->analytics_enabled,
                       .token = config->analytics_token,
                       .base_url = config->analytics_url,
                       .device = *device,
                       .runtime_build = "desktop-sdl2"});
    clientId::install(config->client_id_ios, config->client_id_other, device->platform);
    install_api(http, e, resources_dir(), api_setup_from(*config, device->platform));
    royale::install_salt(config->royale_salt);

    install_links(links_from(*config, device->platform));
    install_house_ads(e, *config);

    start_app(e, system);

    return e.run();
}

}  // namespace wz::app
