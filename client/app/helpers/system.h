#pragma once
// The operating system as the screens reach it: links opened in the browser
// or the store, leaving the app, the store's rating prompt. Start-up installs
// the platform's system and the link addresses of the configuration; before
// that (tests of other screens) every request is dropped.
#include <string>

#include "client/app/config.h"
#include "client/platform/system.h"

namespace wz::app {

struct Links {
    std::string discord, tiktok, instagram, facebook, x, dictionary, licence;
    // Where "Oceń" leads when the in-app prompt cannot show: the App Store's
    // write-a-review page on iOS, the Google Play page everywhere else.
    std::string storeReview;
};

Links links_from(const Config& config, const std::string& platform);

void install_system(platform::System& system, Links links);
void reset_system();
platform::System& system();
const Links& links();

}  // namespace wz::app
