/*
 * Builds the lobby's menu, mode picker and status block and keeps them in step with the stored
 * game mode. A pick in the mode picker and the stored mode at creation both go through
 * switch_mode(), which saves the mode and loads its status panel. Showing and hiding resume and
 * pause the panels, and a full show either asks for a store rating or brings up the ads.
 */
#include "client/app/scenes/lobby.h"

#include "client/app/controls/background.h"
#include "client/app/controls/lobby/menu.h"
#include "client/app/controls/lobby/modes.h"
#include "client/app/controls/lobby/status.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/system.h"

namespace wz::app {
namespace {

constexpr double kModesAboveMenu = 10, kStatusTopGap = 12;

const char* const kRatingTitle = "Kochasz Wyrazomat?";
const char* const kRatingMessage =
    "Pokaż to, zostawiając ocenę ⭐⭐⭐⭐⭐ w sklepie!\n"
    "Dzięki Twojej opinii inni też pokochają tę grę ❤\xEF\xB8\x8F";

}  // namespace

void LobbyScene::create(const engine::SceneParams&) {
    const std::string stored = settings().getString("global_game_mode").value_or("");

    view().add<Background>();
    menu_ = &lobby::Menu::create(engine(), view(), [this](const lobby::MenuChoice& c) { on_menu(c); });
    modes_ = &lobby::Modes::create(engine(), view(), [this](const lobby::ModeChoice& c) {
        // A tap on the current mode is silent and reloads nothing.
        if (c.id == mode_) return;
        sounds().playGfx("popup");
        switch_mode(c.id);
    });
    modes_->set_position(lobby::Status::kLeft, menu_->top() - kModesAboveMenu - modes_->height());

    const double top = screen().safeTop + kStatusTopGap;
    status_ = &lobby::Status::create(engine(), view(), (top + modes_->y()) / 2);
    // Comes last because switch_mode() uses both modes_ and status_.
    switch_mode(stored);
}

void LobbyScene::switch_mode(const std::string& requested) {
    // With no stored mode, requested and mode_ are both empty on the first call, so the loaded
    // test is what lets the first panel load.
    if (status_->isLoaded() && requested == mode_) return;
    // An unset or unknown mode becomes royale, and the next line stores that choice for other
    // screens to read.
    mode_ = (requested == "classic" || requested == "miniWord" || requested == "miniFour") ? requested : "royale";
    settings().setValue("global_game_mode", mode_);
    modes_->setMode(mode_);
    // Taken before loadUI() so that it tells about the previous panel: only a change of mode
    // resumes here, while the first load is resumed by show().
    const bool was_loaded = status_->isLoaded();
    status_->loadUI(mode_);
    if (was_loaded) status_->resume();
}

void LobbyScene::on_menu(const lobby::MenuChoice& choice) {
    const std::string& id = choice.id;
    if (id == "discord") return system().open_url(links().discord);
    if (id == "tiktok") return system().open_url(links().tiktok);
    sounds().playGfx("button");
    if (id == "profile") {
        const bool device = settings().session.getAccountType() == static_cast<int>(AccountType::Device);
        open_scene(engine(), device ? kLoginScene : kProfileScene);
    } else if (id == "settings") {
        open_scene(engine(), kSettingsScene);
    } else if (id == "store") {
        open_scene(engine(), kShopScene);
    } else if (id == "help") {
        open_scene(engine(), kAboutScene);
    }
}

void LobbyScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase == engine::Phase::will) {
        status_->resume();
        menu_->resume();
        return;
    }
    analytics().checkATT();
    // When the rating question opens, this showing asks for neither banner nor interstitial.
    if (rating_check()) return;
    adMobHelper().loadBanner();
    adMobHelper().showInterstitialWithTimeCheck();
}

void LobbyScene::hide(engine::Phase phase) {
    if (phase == engine::Phase::will) {
        adMobHelper().hide();
        menu_->pause();
    } else {
        status_->pause();
    }
}

// Its panel's timers and requests stop with it.
void LobbyScene::destroy() { status_->destroy(); }

bool LobbyScene::on_back_button() {
    system().exit_app(0);
    return true;
}

void LobbyScene::on_suspend() { status_->pause(); }

void LobbyScene::on_resume() { status_->resume(); }

bool LobbyScene::rating_check() {
    // The first full show never asks; the conditions below count from the first return to the
    // lobby.
    if (!ratingChecked_) {
        ratingChecked_ = true;
        return false;
    }
    Settings& store = settings();
    if (store.getBool("rated").value_or(false)) return false;
    const double rounds = store.royale.getNumber("games_count").value_or(0);
    const auto streak = store.getStreak("global_streak");
    const int longest = streak ? streak->max : 0;
    // Either is enough, and both limits are exclusive: 31 rounds or a streak of 5 qualifies, 30
    // rounds with a streak of 4 does not.
    if (!(rounds > kRatingRounds) && !(longest > kRatingStreak)) return false;
    const std::int64_t now = store.now();
    const double last_ask = store.getNumber("last_rate_ask").value_or(0);
    // Without an earlier ask last_ask is 0, so any present-day clock meets the spacing.
    if (!(static_cast<double>(now) - last_ask > kRatingSpacingSeconds)) return false;

    // Saved before the answer, so postponing or quitting the app also starts the 14 days.
    store.setValue("last_rate_ask", static_cast<double>(now));
    PopupYesNo::create(engine(), view(), kRatingTitle, kRatingMessage, "Oceń", "Później", false, [](bool yes) {
        if (!yes) return;
        // A yes counts as rated at once, whatever comes of the prompt; the store page opens only
        // if the prompt call returns false.
        settings().setValue("rated", true);
        if (!system().show_rating_prompt()) system().open_url(links().store_review);
    });
    return true;
}

void register_lobby(engine::SceneManager& scenes) {
    scenes.register_scene(kLobbyScene, [] { return std::make_unique<LobbyScene>(); });
}

}  // namespace wz::app
