#pragma once
// The operating system as the screens reach it: links opened in the browser
// or the store, leaving the app, the store's rating prompt. Before start-up
// installs the platform's system (tests of single screens) every request is
// dropped; before it installs the configuration's links they are empty.
#include <string>

#include "client/app/config.h"
#include "client/platform/system.h"

namespace wz::app {

struct Links {
    std::string discord, tiktok, instagram, facebook, x, dictionary, licence;
    // Where "Oceń" leads when the in-app prompt cannot show: the App Store's
    // write-a-review page on iOS, the Google Play page everywhere else.
    std::string store_review;
};

Links links_from(const Config& config, const std::string& platform);

// Start-up installs the system, then the configuration's links.
void install_system(platform::System& system);
void install_links(Links links);
// Forgets both (end of the app, tests).
void reset_system();
platform::System& system();
const Links& links();

}  // namespace wz::app
