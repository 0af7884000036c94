#pragma once
// The app's configuration: every value fixed for a build (server addresses,
// identifiers, salt, tokens, link addresses, the CA the client trusts), read
// from one JSON file. Defaults in config/wyrazomat.json point at loopback.
#include <filesystem>
#include <string>

#include "common/result.h"

namespace wz::app {

struct AdUnits {
    std::string banner;
    std::string interstitial;
    std::string rewarded_video;
};

struct Config {
    std::filesystem::path source;  // the file it came from

    std::string legacy_url;     // no trailing slash
    std::string royale_url;     // ends in "/"
    std::string providers_url;  // sign-in and analytics stand-ins
    std::filesystem::path ca_file;  // relative paths resolve against the working directory

    std::string client_id_ios;    // 24 hex digits
    std::string client_id_other;  // every platform but iOS
    std::string royale_salt;

    std::string facebook_app_id;
    std::string apple_client_id;

    bool analytics_enabled = true;
    std::string analytics_token;  // 32 lower-case hex digits
    std::string analytics_url;    // "/track" and "/engage" are appended

    AdUnits ads_ios;
    AdUnits ads_android;

    std::string app_store_id;
    std::string google_play_id;

    std::string link_discord;
    std::string link_tiktok;
    std::string link_instagram;
    std::string link_facebook;
    std::string link_x;
    std::string link_dictionary;
    std::string link_licence;
    std::string link_app_store_review;
    std::string link_google_play;

    const std::string& client_id_for(const std::string& platform) const {
        return platform == "ios" ? client_id_ios : client_id_other;
    }
    const AdUnits& ads_for(const std::string& platform) const {
        return platform == "ios" ? ads_ios : ads_android;
    }
};

// Reads and checks the file. Errors name the file and the key, e.g.
// "config/wyrazomat.json: key 'ads.ios.banner': missing".
wz::Result<Config> load_config(const std::filesystem::path& file);

// The repository's default, used when no --config is given.
inline constexpr const char* kDefaultConfigFile = "config/wyrazomat.json";

}  // namespace wz::app
