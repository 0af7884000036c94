/*
 * Builds the help screen as two tab pages over a background. create reads the chosen game mode,
 * puts that mode's rules on the first page and the about panel on the second, then fits the tabs
 * under the close button.
 */
#include "client/app/scenes/about.h"

#include "client/app/controls/aboutPanel.h"
#include "client/app/controls/background.h"
#include "client/app/controls/classic/about.h"
#include "client/app/controls/miniFour/about.h"
#include "client/app/controls/miniWord/about.h"
#include "client/app/controls/royale/about.h"
#include "client/app/controls/tabs1.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"

namespace wz::app {
namespace {

// Both Classic modes share one page. A mode not named here falls through to the royale rules, so a
// new mode needs its own branch.
void create_help(engine::Group& page, const std::string& mode) {
    if (mode == "classic" || mode == "privateClassic")
        classic::About::create(page);
    else if (mode == "miniWord")
        miniWord::About::create(page);
    else if (mode == "miniFour")
        miniFour::About::create(page);
    else
        royale::About::create(page);
}

}  // namespace

void AboutScene::create(const engine::SceneParams&) {
    auto& background = view().add<Background>();
    auto& content = view().add<engine::Group>();
    content.set_name("content");
    tabs_ = &Tabs1::create(engine(), content, {{"howto", "JAK GRAĆ"}, {"obout", "O NAS"}});
    background.set_touch_listener(*tabs_);

    // Tab pages are numbered from 1, in the order of the list given to Tabs1. With no stored mode
    // the royale rules show.
    create_help(tabs_->view(1), settings().getString("global_game_mode").value_or("royale"));
    AboutPanel::create(tabs_->view(2));

    // The tab bar goes below the close button, which keeps the corner.
    auto& close = add_close_button(view(), [&e = engine()] { return_to_lobby(e); });
    // Needs the finished close button to measure against. The gap passed is 8 - 12 = -4, because
    // the tabs' own inset already supplies 12.
    place_below_close(view(), content, close, kBarBelowClose - kTabsInset);
}

bool AboutScene::on_back_button() {
    // True reports the key as handled.
    close_to_lobby(engine());
    return true;
}

void register_about(engine::SceneManager& scenes) {
    scenes.register_scene(kAboutScene, [] { return std::make_unique<AboutScene>(); });
}

}  // namespace wz::app
