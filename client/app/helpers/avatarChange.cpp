/*
 * Moves one avatar change through idle, asking and uploading and back to idle, each step started
 * by the callback of the one before. start stores the choice, answered takes it out again, and
 * upload ends in finish whether or not there was a client to send it. The engine and the parent
 * group are held by reference, so both must outlive the flow.
 */
#include "client/app/helpers/avatarChange.h"

#include <utility>

#include "client/app/api/api.h"
#include "client/app/controls/loader.h"
#include "client/app/controls/popup.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/avatarRules.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"

namespace wz::app {

AvatarChange::AvatarChange(engine::Engine& engine, engine::Group& parent, std::function<void()> renew_token,
                           bool with_streak)
    : engine_(engine), parent_(parent), renew_token_(std::move(renew_token)), with_streak_(with_streak) {}

void AvatarChange::start(const std::string& filename, const AvatarRequirements& needs) {
    if (state_ != State::idle) return;
    // Comes before the state changes, so a refused tile leaves the flow idle and the next tap
    // works.
    if (refused(needs)) return;
    chosen_ = Choice{filename, needs};
    state_ = State::asking;
    PopupYesNo::create(engine_, parent_, "Zmień obrazek", "Czy na pewno chcesz zastąpić swój aktualny obrazek gracza?",
                       "TAK", "NIE", false, [this, owner = lifetime_.watch()](bool yes) {
                           if (!owner.expired()) answered(yes);
                       });
}

bool AvatarChange::refused(const AvatarRequirements& needs) {
    // Progress is read from settings() on each call, so the second check sees current values.
    auto locked = avatar_locked_message(needs, avatar_progress(settings(), engine_.device().platform), with_streak_);
    if (locked) Popup::create(engine_, parent_, "Obrazek niedostępny", *locked, "Zamknij");
    return locked.has_value();
}

void AvatarChange::answered(bool yes) {
    // Covers a "NIE" and a late refusal as well; upload sets its own state if the flow goes on.
    state_ = State::idle;
    // Forgotten whatever comes next.
    auto choice = std::exchange(chosen_, std::nullopt);
    if (!yes || !choice) return;
    // The values may have dropped since the tile was tapped.
    if (refused(choice->needs)) return;
    upload(choice->filename);
}

void AvatarChange::upload(const std::string& filename) {
    state_ = State::uploading;
    cover_screen();
    LegacyAvatar* client = api::getAvatarApi();
    // Without a client the flow still passes through finish, which takes the cover off and shows
    // the failure dialog.
    if (!client) return finish(filename, false);
    // Unlike the question's lambda, this one does not test the watch itself; the watch goes to the
    // client together with the callback.
    client->update(filename, lifetime_.watch(), [this, filename](bool ok) { finish(filename, ok); });
}

void AvatarChange::finish(const std::string& filename, bool ok) {
    state_ = State::idle;
    // Done before either result dialog is made, as a cover left in place would go on taking
    // touches.
    if (auto* cover = cover_.get()) cover->engine::Node::remove();
    cover_ = {};
    if (!ok) {
        Popup::create(engine_, parent_, "Coś poszło nie tak :/", "Nie udało się zmienić obrazka.", "Zamknij");
        return;
    }
    analytics().logAvatarChange(filename);
    // Runs only after a success, and may be an empty function.
    if (renew_token_) renew_token_();
    Popup::create(engine_, parent_, "Gotowe", "Avatar został zmieniony", "Zamknij");
}

// The screen stays drawn and its loader turns, but no touch reaches it.
void AvatarChange::cover_screen() {
    auto& cover = parent_.add<engine::Group>();
    cover.set_name("avatarUpload");
    const engine::ScreenLayout screen = engine_.screen();
    auto& shade = cover.add<engine::Rect>(screen.width, screen.height);
    // The shade is placed by the screen's own edges, which can lie outside the content area, while
    // the loader is centred in the content.
    shade.set_anchor(0, 0).set_position(screen.left, screen.top);
    shade.set_fill(skin().default_.popup.background.getFill());
    cover.on_touch([](engine::TouchEvent&) { return true; });
    cover.on_tap([](engine::TapEvent&) { return true; });
    Loader::create(engine_, cover, engine::kContentWidth / 2, engine::kContentHeight / 2).show();
    // The parent owns the cover; this reference only lets finish find it again.
    cover_ = engine::NodeRef<engine::Group>(&cover);
}

}  // namespace wz::app
