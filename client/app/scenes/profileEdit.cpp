/*
 * Lays out the editor from top to bottom, each section placed from the bottom of the one before,
 * and runs two tasks that need the server: an avatar change, handed over to AvatarChange, and the
 * deletion of the account, handled here. While either runs, the close icon and the back button do
 * nothing. The account client reports to one listener, which acts on failed token checks and on
 * the answer to a deletion. A successful deletion signs out and goes to the lobby; every other way
 * of closing goes back to the profile.
 */
#include "client/app/scenes/profileEdit.h"

#include "client/app/api/api.h"
#include "client/app/controls/avatarTile.h"
#include "client/app/controls/background.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/controls/textButton.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/avatarChange.h"
#include "client/app/helpers/avatarRules.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

constexpr double kHeaderSize = 28, kDeleteTextSize = 18;

bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

engine::Text& add_header(engine::Group& parent, const std::string& text, double top) {
    const auto& header = skin().default_.header;
    auto& t = parent.add<engine::Text>(text, header.getFont(), kHeaderSize);
    t.set_color(header.getTextColor());
    t.set_position(engine::kContentWidth / 2, top + ProfileEditScene::kHeaderBand / 2);
    return t;
}

}  // namespace

ProfileEditScene::ProfileEditScene() = default;
ProfileEditScene::~ProfileEditScene() = default;

void ProfileEditScene::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });
    // The callback lets the avatar change ask for a new token through this scene's client, and the
    // null test covers a call after destroy().
    change_ = std::make_unique<AvatarChange>(engine(), view(), [this] {
        if (account_) account_->renewToken();
    }, false);
    view().add<Background>();

    const ScreenLimits& limits = screen();
    const bool tall = is_tall_layout(limits);
    const double top = content_top(limits);
    auto& content = view().add<engine::Group>();
    content.set_name("content");

    add_header(content, "Obrazek gracza", top).set_name("title");
    // The panel returns its own bottom, so the account section below moves along when the number
    // or size of the tiles changes.
    const double panel_bottom = add_avatar_panel(content, top + kTitleBand);

    const double account_top = panel_bottom + kSectionGap;
    add_header(content, "Moje konto", account_top).set_name("accountHeader");

    const double button_top = account_top + kHeaderBand + kButtonGap;
    auto& button = content.add<TextButton>(skin().default_.button1, "ZMIEŃ SWOJĄ NAZWĘ", kButtonWidth, kButtonHeight,
                                           [&e = engine()] {
                                               sounds().playGfx("button");
                                               replace_scene(e, kProfileEditNameScene);
                                           });
    button.set_position(engine::kContentWidth / 2, button_top + kButtonHeight / 2).set_name("changeName");

    const auto& text1 = skin().default_.text1;
    auto& remove = content.add<engine::Text>("Usuń konto", text1.getFont(), kDeleteTextSize);
    remove.set_color(text1.getTextColor());
    remove.set_anchor(0.5, 0).set_position(engine::kContentWidth / 2, button_top + kButtonHeight + kSectionGap);
    remove.set_name("deleteAccount");
    remove.on_tap([this](engine::TapEvent&) {
        ask_delete();
        return true;
    });

    // The icon does nothing while a deletion runs, not even its sound.
    auto& close_button = add_close_button(view(), {});
    // The button is made without an action and gets its own handler, because the sound must depend
    // on busy() too. The tap counts as handled either way.
    close_button.on_tap([this](engine::TapEvent&) {
        if (!busy()) {
            sounds().playGfx("button");
            close();
        }
        return true;
    });
    // On a tall screen the logo takes the header and the icon keeps its place; on others the icon
    // moves down to the middle of the title's band.
    if (tall)
        add_header_logo(view());
    else
        close_button.set_y(top + kTitleBand / 2);
}

// The first 16 catalogue pictures, four to a row; returns the panel's bottom.
double ProfileEditScene::add_avatar_panel(engine::Group& content, double top) {
    const auto& panel_look = skin().profile.group;
    // This is a whole-number division, so kTiles has to stay a multiple of kTilesPerRow or the
    // last row would be left out of the height. Now it gives 4 rows and 4 * 59 + 3 * 12 + 2 * 12 =
    // 296, as high as the panel is wide.
    const double rows = kTiles / kTilesPerRow;
    const double panel_h = rows * kTile + (rows - 1) * kGap + 2 * kGap;
    const double left = (engine::kContentWidth - kPanelWidth) / 2;
    auto& panel = content.add<engine::Group>();
    panel.set_name("avatars");
    auto& box = panel.add<engine::RoundedRect>(kPanelWidth, panel_h, panel_look.getRadius());
    box.set_anchor(0, 0).set_position(left, top);
    box.set_fill(panel_look.getFill());

    const auto catalogue = LegacyAvatar::list();
    const AvatarProgress player = avatar_progress(settings(), engine().device().platform);
    // A catalogue with fewer than 16 pictures leaves the last cells empty, while the panel keeps
    // its full height.
    for (int i = 0; i < kTiles && i < static_cast<int>(catalogue.size()); ++i) {
        const AvatarEntry& entry = catalogue[static_cast<std::size_t>(i)];
        // The editor never offers Halloween pictures, so their streak is not carried.
        AvatarRequirements needs = entry.requirements;
        needs.streak.reset();
        // A tile is locked when there is a message to show for its unmet needs. This is worked out
        // once, as the scene is built, and the same needs go along with the tap to start().
        const bool locked = avatar_locked_message(needs, player, false).has_value();
        auto& tile = add_avatar_tile(panel, entry.filename, locked, [this, filename = entry.filename, needs] {
            if (change_) change_->start(filename, needs);
        });
        // Tile 5 is in column 1 and row 1, so it lies 12 + 71 = 83 from the panel's left and top
        // edges.
        tile.set_position(left + kGap + (i % kTilesPerRow) * (kTile + kGap),
                          top + kGap + (i / kTilesPerRow) * (kTile + kGap));
    }
    return top + panel_h;
}

void ProfileEditScene::ask_delete() {
    PopupYesNo::create(engine(), view(), "Usuń konto",
                       "Czy na pewno chcesz usunąć konto? Operacja ta jest nieodwracalna!", "TAK", "NIE", true,
                       [this](bool yes) {
                           // A second "TAK" while a deletion is already running is dropped, so one
                           // request goes out at a time. The flag is set before the request, so
                           // that busy() already holds when the answer comes.
                           if (!yes || !account_ || deleting_) return;
                           deleting_ = true;
                           analytics().logAccountDelete();
                           account_->deleteAccount();
                       });
}

void ProfileEditScene::show(engine::Phase phase, const engine::SceneParams&) {
    // The token is checked on arrival, so a problem with it shows up before the player picks
    // anything.
    if (phase == engine::Phase::did && account_) account_->verifyToken();
}

void ProfileEditScene::destroy() {
    // Freed at the next safe point: answers in between find nothing.
    change_.reset();
    account_.reset();
}

// Either task is enough to block leaving; after destroy() the avatar change is gone and only the
// deletion flag counts.
bool ProfileEditScene::busy() const { return deleting_ || (change_ && change_->uploading()); }

bool ProfileEditScene::on_back_button() {
    // Returning true swallows the key press, so nothing else reacts to it while the scene stays.
    if (busy()) return true;
    sounds().playGfx("button");
    close();
    return true;
}

void ProfileEditScene::on_account_event(const ApiEvent& event) {
    if (event.endpoint == "auth") {
        if (failed(event)) showAuthError(engine(), view(), event);
        // A good token check needs no further step here, unlike on the profile, where it leads to
        // the next request.
        return;
    }
    if (event.endpoint != "delete_account") return;
    // Cleared before the outcome is looked at, so after a failed deletion the player can leave or
    // try again.
    deleting_ = false;
    if (failed(event)) {
        showGenericError(engine(), view(), event);
        return;
    }
    account_->logout();
    // The lobby's panels check the token next, which signs the device in anew.
    return_to_lobby(engine());
}

// The editor is removed rather than kept, so the next visit builds it anew with the locks worked
// out again.
void ProfileEditScene::close() {
    engine::SceneManager& s = engine().scenes();
    s.remove(kProfileEditScene);
    s.go_to(kProfileScene, engine::SceneParams::object(), kCloseFadeMs);
}

void register_profile_edit(engine::SceneManager& scenes) {
    scenes.register_scene(kProfileEditScene, [] { return std::make_unique<ProfileEditScene>(); });
}

}  // namespace wz::app
