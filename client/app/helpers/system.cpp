#include "client/app/helpers/system.h"
#include "client/app/appServices.h"

namespace wz::app {
namespace {

class NoSystem final : public platform::System {
public:
    void open_url(const std::string&) override {}
    void exit_app(int) override {}
    void set_idle_timer_disabled(bool) override {}
    void hide_status_bar() override {}
    void set_ambient_audio_session() override {}
    // False tells the caller that no prompt was shown.
    bool show_rating_prompt() override { return false; }
};


}  // namespace

Links links_from(const Config& config, const std::string& platform) {
    Links l;
    l.discord = config.link_discord;
    l.tiktok = config.link_tiktok;
    l.instagram = config.link_instagram;
    l.facebook = config.link_facebook;
    l.x = config.link_x;
    l.dictionary = config.link_dictionary;
    l.licence = config.link_licence;
    l.store_review = platform == "ios" ? config.link_app_store_review : config.link_google_play;
    return l;
}

// Only the address is kept, so the caller's object must outlive its use here, up to reset_system
// or the next install.
void install_system(platform::System& system) { app_services().system = &system; }

void install_links(Links links) { app_services().links = std::move(links); }

void reset_system() {
    app_services().system = nullptr;
    app_services().links = {};
}

platform::System& system() {
    static NoSystem none;  // stateless: drops every request
    platform::System* s = app_services().system;
    return s ? *s : none;
}

const Links& links() { return app_services().links; }

}  // namespace wz::app
