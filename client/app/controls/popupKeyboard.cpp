/*
 * Lays out an on-screen keyboard for a short code and reports the outcome once through a callback.
 * Each key is painted and sounds at touch down, through press(), and changes the text at touch up,
 * through release(). The text node is the only store of the typed code: field() reads it and
 * set_field() writes it. Confirming a full code and dismissing both end in finish(), which closes
 * the dialog before it reports.
 */
#include "client/app/controls/popupKeyboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "client/app/appServices.h"
#include "client/app/controls/lobby/press.h"
#include "client/app/helpers/gameId.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

constexpr double kPadding = 12, kTitleHeight = 30, kLetterSize = 22, kTitleSize = 24, kFieldTextSize = 22;
constexpr const char* kEraseImage = "img/backspace_FILL0_wght700_GRAD0_opsz48.png";
constexpr const char* kRenewImage = "img/autorenew_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png";
constexpr const char* kConfirmImage = "img/check_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png";

// The lambda takes an unsigned char because toupper and tolower are undefined for negative values
// other than EOF, which a plain char may hold.
std::string change_case(std::string s, int (*convert)(int)) {
    std::transform(s.begin(), s.end(), s.begin(), [convert](unsigned char c) { return static_cast<char>(convert(c)); });
    return s;
}

}  // namespace

PopupKeyboard& PopupKeyboard::create(engine::Engine& engine, engine::Group& parent, const std::string& code,
                                     ResultHandler on_result) {
    return parent.add<PopupKeyboard>(engine, code, std::move(on_result));
}

PopupKeyboard::PopupKeyboard(engine::Engine& engine, const std::string& code, ResultHandler on_result)
    : DialogFrame(engine), on_result_(std::move(on_result)) {
    set_name("popupKeyboard");
    const auto& look = skin().lobby.popupGameMode;

    engine::ScreenLayout screen;
    screen = engine_.screen();
    auto& shade = add<engine::Rect>(screen.width, screen.height);
    shade.set_anchor(0, 0).set_position(screen.left, screen.top).set_name("keyboardShade");
    shade.set_fill(look.background.getFill());
    shade.on_tap([this](engine::TapEvent&) {
        dismiss();
        return true;
    });

    // Dividing by 6.0 keeps the fraction, so a part-filled last row would still count. The 36 keys
    // give 6 rows.
    const double rows = std::ceil(std::char_traits<char>::length(kKeys) / 6.0);
    // One more row is added for the code field, and the gap after the last row is replaced by the
    // margin: 12 + 30 + 12 + 46 * 7 - 6 + 13 = 383.
    const double height = kPadding + kTitleHeight + kPadding + kPitch * (1 + rows) - (kPitch - kKey) + kMargin;
    auto& box = add<engine::Group>();
    box.set_name("keyboardBox");
    box.set_position(std::round(engine::kContentWidth / 2 - kBoxWidth / 2),
                     std::round(engine::kContentHeight / 2 - height / 2));
    auto& panel = box.add<engine::RoundedRect>(kBoxWidth, height, look.popup.getRadius());
    panel.set_anchor(0, 0);
    panel.set_fill(look.popup.getFill());
    // Taps on the box stay there instead of reaching the shade.
    box.on_tap([](engine::TapEvent&) { return true; });

    const auto& header = skin().default_.header;
    const double title_y = kPadding + kTitleHeight / 2;
    auto& title = box.add<engine::Text>("Wprowadź kod gry", header.getFont(), kTitleSize);
    title.set_color(header.getTextColor()).set_position(kBoxWidth / 2, title_y);
    title.set_name("keyboardTitle");

    const auto& close_icon = skin().default_.icons.close;
    auto& close = box.add<engine::Image>(skin().resource_path(close_icon.getFilename()), kClose, kClose);
    close.set_position(kBoxWidth - kPadding - kClose / 2, title_y).set_name("keyboardClose");
    if (auto tint = close_icon.getColor()) close.set_tint(*tint);
    close.on_tap([this](engine::TapEvent&) {
        dismiss();
        return true;
    });

    const double row_y = kPadding + kTitleHeight + kPadding;
    const auto& text_field = skin().default_.textField;
    auto& field_back = box.add<engine::RoundedRect>(kFieldWidth, kKey, text_field.getRadius());
    field_back.set_anchor(0, 0).set_position(kMargin, row_y);
    field_back.set_fill(text_field.getFill());
    field_ = &box.add<engine::Text>("", header.getFont(), kFieldTextSize);
    field_->set_color(text_field.getTextColor2()).set_position(kMargin + kFieldWidth / 2, row_y + kKey / 2);
    field_->set_name("keyboardField");
    // The starting code is shown in upper case to match the key faces; its length is not checked
    // here.
    set_field(change_case(code, ::toupper));

    // 13 + 132 + 6 = 151, which is also the x of the fourth character column (13 + 3 * 46), so the
    // function keys line up with the grid below. The last one ends at 283, leaving the margin of
    // 13.
    const double keys_x = kMargin + kFieldWidth + (kPitch - kKey);
    add_key(box, keys_x, row_y, Action::erase, kEraseImage, "delete");
    add_key(box, keys_x + kPitch, row_y, Action::renew, kRenewImage, "new");
    add_key(box, keys_x + 2 * kPitch, row_y, Action::confirm, kConfirmImage, "confirm");
    // Stops at the string's terminating null. Index 35, the "0", lands in column 5 of the sixth
    // character row.
    for (std::size_t i = 0; kKeys[i]; ++i) {
        add_key(box, kMargin + kPitch * static_cast<double>(i % 6), row_y + kPitch * static_cast<double>(1 + i / 6),
                Action::character, std::string(1, kKeys[i]), std::string(1, kKeys[i]));
    }

    // Nothing below the keyboard sees a touch.
    on_touch([](engine::TouchEvent&) { return true; });
    sounds().playGfx("popup");
}

// Valid only once the constructor has created field_.
const std::string& PopupKeyboard::field() const { return *field_->text(); }

void PopupKeyboard::add_key(engine::Group& box, double x, double y, Action action, const std::string& face,
                            const std::string& name) {
    const auto& look = skin().wordGame.keyboard.key;
    auto& key = box.add<engine::Group>();
    key.set_position(x, y);
    key.set_name("key " + name);
    Key parts;
    parts.background = &key.add<engine::RoundedRect>(kKey, kKey, look.getRadius());
    parts.background->set_anchor(0, 0);
    if (action == Action::character) {
        parts.label = &key.add<engine::Text>(face, look.getFont(), kLetterSize);
        parts.label->set_position(kKey / 2, kKey / 2);
    } else {
        parts.icon = &key.add<engine::Image>(skin().resource_path(face), kIcon, kIcon);
        parts.icon->set_position(kKey / 2, kKey / 2);
    }
    // The handlers keep an index, not a pointer or reference into keys_, because the vector may
    // move its elements as later keys are added.
    const std::size_t index = keys_.size();
    keys_.push_back(parts);
    paint(parts, false);
    // Function keys carry a null character, which release() never reads for them.
    const char character = action == Action::character ? face[0] : '\0';
    lobby::on_press(engine_, key,
                    {[this, index, action] {
                         paint(keys_[index], true);
                         press(action);
                     },
                     [this, index, action, character](const engine::TouchEvent&) {
                         paint(keys_[index], false);
                         release(action, character);
                     }});
}

// The white function-key pictures take the key's text colour, so they show
// on light keys too.
void PopupKeyboard::paint(const Key& key, bool pressed) const {
    const auto& look = skin().wordGame.keyboard.key;
    const engine::Fill fill = pressed ? look.active.getFill() : look.getFill();
    const engine::Color colour = pressed ? look.active.getTextColor() : look.getTextColor();
    key.background->set_fill(fill);
    if (key.label) key.label->set_color(colour);
    if (key.icon) key.icon->set_tint(colour);
}

// Only the sound is chosen here. Confirm sounds disabled while the code is incomplete, matching
// release(), which then does nothing.
void PopupKeyboard::press(Action action) const {
    if (action == Action::confirm) sounds().playGfx(field().size() == kCodeLength ? "button" : "button_off");
    else sounds().playSelectGfx();
}

// Works on a copy of the text and writes it back at the end. Erasing an empty field and typing a
// seventh character leave it unchanged.
void PopupKeyboard::release(Action action, char character) {
    std::string text = field();
    switch (action) {
        case Action::erase:
            if (!text.empty()) text.pop_back();
            break;
        case Action::renew:
            // Upper case again, so a generated code looks like a typed one; confirm turns it back
            // to lower case.
            text = change_case(gameId::create(kCodeLength), ::toupper);
            break;
        case Action::confirm:
            if (text.size() == kCodeLength) finish(change_case(text, ::tolower));
            // Returns instead of breaking, because finish() may have removed the dialog and
            // set_field() must not touch it afterwards.
            return;
        case Action::character:
            if (text.size() < kCodeLength) text += character;
            break;
    }
    set_field(std::move(text));
}

void PopupKeyboard::set_field(std::string text) { field_->set_text(std::move(text)); }

void PopupKeyboard::dismiss() {
    // Checked before the sound, so a second tap on a closed dialog stays silent.
    if (closed()) return;
    sounds().playGfx("button");
    finish(std::nullopt);
}

// The handler is moved to a local before the removal, so the call at the end uses no member of the
// dialog. No sound is played here: confirm made its own at touch down, and dismiss() just before
// the call.
void PopupKeyboard::finish(const std::optional<std::string>& code) {
    if (!begin_close()) return;
    auto done = std::move(on_result_);
    if (parent() && !removing()) engine::Node::remove();
    if (done) done(code);
}

}  // namespace wz::app
