/*
 * Lets the player type a new name and sends it once it passes two checks on the device: it is not
 * empty, and enough days have gone by since the last change. The token is verified first, and its
 * good answer sends the name that was stored when the button was pressed. A successful update
 * saves the time of the change and returns to the profile; a refusal shows a popup and leaves the
 * scene open. The busy flag spans both requests and blocks a second attempt as well as leaving.
 */
#include "client/app/scenes/profileEditName.h"

#include <algorithm>
#include <cmath>

#include "client/app/api/api.h"
#include "client/app/controls/background.h"
#include "client/app/controls/popup.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/textButton.h"
#include "client/app/controls/textField.h"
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

constexpr std::int64_t kDaySeconds = 86400;
constexpr double kCentreX = 160, kBoxWidth = 272, kPad = 12, kButtonHeight = 48;
constexpr double kTitleY = 20, kTitleSize = 28, kBoxTop = 48;
// Padding, field, padding, button, padding: 12 + 48 + 12 + 48 + 12 = 132. The 48 written out is
// the field's share and has to agree with TextField::kHeight, from which the button's place is
// worked out.
constexpr double kBoxHeight = kPad + 48 + kPad + kButtonHeight + kPad;
constexpr double kNoteGap = 16, kNoteSize = 18, kNoteWidth = 272;

const char* const kRefusedTitle = "Zmiany nieudana";
const char* const kFailedTitle = "Wystąpił błąd";
const char* const kEmptyName = "Pole nazwa nie może być puste";
const char* const kNote = "Zmiana nazwy możliwa jest, nie częściej niż, raz na 14 dni.";

// Codes 460 and 463 have their own texts, but only when the error flag is not set; everything else
// gets the general one.
std::string update_failure(const ApiEvent& event) {
    if (!event.isError && event.code == 460) return "Nazwa jest niepoprawna";
    if (!event.isError && event.code == 463) return "Nazwa jest już zajęta";
    return "Zmiana nazwy nie powiodła się";
}

}  // namespace

int name_change_days_left(std::int64_t now, double last_change) {
    // Whole days of device time; before the last change (a clock set back) is none.
    const double days = std::max(0.0, std::floor((static_cast<double>(now) - last_change) / kDaySeconds));
    // The comparison is made before the cast, so a huge number of days never reaches the int. With
    // a limit of 14, a change 3.5 days ago counts as 3 days and leaves 11, and one dated in the
    // future leaves the full 14.
    return days >= ProfileEditNameScene::kDaysBetweenChanges
               ? 0
               : ProfileEditNameScene::kDaysBetweenChanges - static_cast<int>(days);
}

ProfileEditNameScene::ProfileEditNameScene() = default;
ProfileEditNameScene::~ProfileEditNameScene() = default;

void ProfileEditNameScene::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });

    view().add<Background>();
    auto& content = view().add<engine::Group>();
    content.set_name("content");
    auto& close_icon = add_close_button(view(), {});
    close_icon.on_tap([this](engine::TapEvent&) {
        leave();
        return true;
    });
    const ScreenLimits& limits = screen();
    // Only the content group and the icon are moved for the two layouts; the places inside the
    // group, such as the title at 20 and the box at 48, are the same in both.
    if (is_tall_layout(limits)) {
        add_header_logo(view());
        content.set_y(limits.safeTop + kTallContentTop);
    } else {
        close_icon.set_y(limits.minY + kTitleY);
        content.set_y(limits.minY);
    }

    const auto& header = skin().default_.header;
    auto& title = content.add<engine::Text>("Zmień nazwę", header.getFont(), kTitleSize);
    title.set_color(header.getTextColor());
    title.set_position(kCentreX, kTitleY).set_name("title");

    const auto& group = skin().login.group;
    auto& box = content.add<engine::RoundedRect>(kBoxWidth, kBoxHeight, group.getRadius());
    box.set_fill(group.getFill());
    box.set_anchor(0.5, 0).set_position(kCentreX, kBoxTop).set_name("box");

    field_ = &TextField::create(engine(), content);
    field_->set_position(kCentreX - TextField::kWidth / 2, kBoxTop + kPad);
    field_->setPlaceholder("Nazwa gracza");
    field_->setInputType(TextField::InputType::name);
    field_->set_name("nameInput");

    auto& button = content.add<TextButton>(skin().default_.button1, "ZMIEŃ", TextField::kWidth, kButtonHeight,
                                           [this] { change(); });
    button.set_position(kCentreX, kBoxTop + kPad + TextField::kHeight + kPad + kButtonHeight / 2).set_name("change");

    const auto& text1 = skin().default_.text1;
    auto& note = content.add<engine::Text>(kNote, text1.getFont(), kNoteSize);
    note.set_color(text1.getTextColor());
    note.set_wrap_width(kNoteWidth);
    note.set_anchor(0.5, 0).set_position(kCentreX, kBoxTop + kBoxHeight + kNoteGap).set_name("note");
}

void ProfileEditNameScene::destroy() {
    // The native input goes with the screen; answers still on their way find no client.
    field_->destroy();
    account_.reset();
}

bool ProfileEditNameScene::on_back_button() {
    leave();
    return true;
}

// The sound comes after the busy test, so a tap that cannot close the screen stays silent.
void ProfileEditNameScene::leave() {
    if (busy_) return;
    sounds().playGfx("button");
    back_to_profile();
}

void ProfileEditNameScene::back_to_profile() {
    // The input loses focus first, before the scene that owns it is removed.
    field_->blur();
    engine::SceneManager& scenes = engine().scenes();
    scenes.remove(id());
    scenes.go_to(kProfileScene, engine::SceneParams::object(), kCloseFadeMs);
}

void ProfileEditNameScene::change() {
    if (busy_) return;
    field_->blur();
    // The text is kept in a member because it is sent later, after the token's answer; what is
    // sent is then the very text that was checked here.
    requested_ = field_->getText();
    // Without a stored time the value 0 stands for 1970, so the days passed are far beyond the
    // limit and the first change is free.
    const int days_left = name_change_days_left(settings().now(), settings().getNumber("last_username_edit").value_or(0));
    // The empty name is tested first, so it is reported even when days are still left to wait.
    if (requested_.empty()) return refuse(kRefusedTitle, kEmptyName);
    if (days_left > 0)
        return refuse(kRefusedTitle, "Zmiana nazwy możliwa raz na 14 dni\nPozostało: " + std::to_string(days_left));
    busy_ = true;
    account_->verifyToken();
}

void ProfileEditNameScene::on_account_event(const ApiEvent& event) {
    // Every answer ends the busy state, and only the branch that sends the next request sets it
    // again. Each early return below therefore leaves the screen usable.
    busy_ = false;
    if (event.endpoint == "auth") {
        if (event.isError || event.code != 200) return showAuthError(engine(), view(), event);
        busy_ = true;
        account_->updateUsername(requested_);
    } else if (event.endpoint == "update_username") {
        if (event.isError || event.code != 200) return refuse(kFailedTitle, update_failure(event));
        // Written only after the server has accepted the name, so a failed attempt does not start
        // the waiting time. It uses the same clock that change() reads.
        settings().setValue("last_username_edit", static_cast<double>(settings().now()));
        back_to_profile();
    }
}

void ProfileEditNameScene::refuse(const std::string& title, const std::string& message) {
    // The field is hidden while the popup is open and comes back when it closes. The callback
    // holds a node reference instead of the bare pointer, as the field may be gone by then.
    field_->setVisible(false);
    Popup::create(engine(), view(), title, message, "Zamknij", [field = engine::NodeRef<TextField>(field_)] {
        if (field) field->setVisible(true);
    });
}

void register_profile_edit_name(engine::SceneManager& scenes) {
    scenes.register_scene(kProfileEditNameScene, [] { return std::make_unique<ProfileEditNameScene>(); });
}

}  // namespace wz::app
