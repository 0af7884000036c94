/*
 * Builds the sign-in and registration forms and takes each attempt from a tap to its answer. The
 * submit handlers check the fields, set busy_ to the account type and call the account client;
 * on_account_event() matches the answer's type against busy_, frees the form and passes the answer
 * to the sign-in or register handler. A success closes the scene, and a failure usually opens a
 * dialog. busy_ is the shared lock: it must be set before the client is called and cleared before
 * close(), which refuses to run while it holds a value.
 */
#include "client/app/scenes/login.h"

#include "client/app/api/accountTypes.h"
#include "client/app/api/api.h"
#include "client/app/controls/background.h"
#include "client/app/controls/popup.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/tabs.h"
#include "client/app/controls/textField.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/email.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

constexpr const char* kClose = "Zamknij";
constexpr const char* kSignInError = "Błąd logowania";
constexpr const char* kRegisterError = "Błąd rejestracji";
constexpr const char* kInvalidEmail = "Wprowadzony adres email nie jest poprawny.";
constexpr const char* kFacebookFailed = "Wystąpił nieoczekiwany błąd logowania Facebook.";
constexpr const char* kAppleFailed = "Wystąpił nieoczekiwany błąd logowania Apple.";
constexpr const char* kProviderFont = "fonts/BebasNeue-Regular.ttf";
constexpr std::size_t kMinPasswordBytes = 6;
constexpr int kEmailInUse = 461;

const engine::Color kFacebookBlue{0x18 / 255.0f, 0x77 / 255.0f, 0xF2 / 255.0f, 1};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBlack{0, 0, 0, 1};

bool succeeded(const ApiEvent& e) { return !e.isError && e.code == 200; }

// Holds what differs between the buttons; size and corner radius are fixed in add_button(). font
// is used as given, so a bundled font must go through resource_path() first, while logo is
// resolved when the button is built.
struct ButtonLook {
    engine::Fill fill;
    engine::Color text;
    std::string font;
    double text_size;
    std::string logo;  // a picture left of the label, or none
};

// A full-width button of a form, drawn from its top-left corner.
engine::Group& add_button(engine::Group& parent, double x, double y, const std::string& label, const ButtonLook& look,
                          const std::string& name, std::function<void()> on_tap) {
    auto& button = parent.add<engine::Group>();
    button.set_position(x, y).set_name(name);
    auto& face = button.add<engine::RoundedRect>(TextField::kWidth, LoginScene::kButtonHeight,
                                                 skin().default_.button1.getRadius());
    // Anchored at its corner, the face fills the button from (0, 0), so the label and logo
    // positions below are measured from the same corner.
    face.set_anchor(0, 0);
    face.set_fill(look.fill);
    auto& text = button.add<engine::Text>(label, look.font, look.text_size);
    text.set_color(look.text).set_position(TextField::kWidth / 2, LoginScene::kButtonHeight / 2);
    if (!look.logo.empty()) {
        const double size = LoginScene::kProviderLogo;
        auto& logo = button.add<engine::Image>(skin().resource_path(look.logo), size, size);
        // A 28-point logo centred at 24 in a 48-point-high button spans 10 to 38, leaving 10
        // points above, below and to its left.
        logo.set_position(LoginScene::kButtonHeight / 2, LoginScene::kButtonHeight / 2);
    }
    button.on_tap([on_tap = std::move(on_tap)](engine::TapEvent&) {
        // No busy test here: the handlers passed in do it themselves.
        on_tap();
        return true;
    });
    return button;
}

// A form's rounded box, centred on its 320-point page.
engine::RoundedRect& add_box(engine::Group& page, double rows) {
    const auto& style = skin().login.group;
    // Three rows give 24 + 144 + 24 = 192 points, five give 24 + 240 + 48 = 312.
    const double height = 2 * LoginScene::kBoxPadding + rows * LoginScene::kButtonHeight +
                          (rows - 1) * LoginScene::kRowGap;
    auto& box = page.add<engine::RoundedRect>(LoginScene::kBoxWidth, height, style.getRadius());
    box.set_anchor(0, 0).set_position((TabBar::kPageWidth - LoginScene::kBoxWidth) / 2, 0);
    box.set_fill(style.getFill());
    return box;
}

// Top of a row inside the box, counted from 0: 12, 72, 132 and so on. In a three-row box the last
// row ends at 180, one padding above the bottom edge at 192.
double row_y(int row) { return LoginScene::kBoxPadding + row * (LoginScene::kButtonHeight + LoginScene::kRowGap); }

ButtonLook submit_look() {
    const auto& style = skin().default_.button1;
    return {style.getFill(), style.getTextColor(), style.getFont(), LoginScene::kButtonTextSize, {}};
}

}  // namespace

LoginScene::LoginScene() = default;
LoginScene::~LoginScene() = default;

void LoginScene::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });

    auto& background = view().add<Background>();
    auto& content = view().add<engine::Group>();
    content.set_name("content");
    auto [pages, tabs] = add_tabbed_pages(engine(), content, background,
                                          {{"login", "LOGOWANIE"}, {"register", "REJESTRACJA"}}, kPagesBelowBar);
    tabs_ = &tabs;

    auto& sign_in_page = pages.add<engine::Group>();
    sign_in_page.set_name("loginPage");
    build_sign_in(sign_in_page);
    auto& register_page = pages.add<engine::Group>();
    register_page.set_name("registerPage").set_x(TabBar::kPageWidth);
    build_register(register_page);

    // The icon does nothing while a sign-in runs, not even its sound.
    auto& close_icon = add_close_button(view(), {});
    close_icon.on_tap([this](engine::TapEvent&) {
        close();
        return true;
    });
    place_below_close(view(), content, close_icon, kBarBelowClose);
}

TextField& LoginScene::add_field(engine::Group& box, double y, Field field, const std::string& placeholder,
                                 const char* id) {
    auto& input = TextField::create(engine(), box);
    input.set_position((kBoxWidth - TextField::kWidth) / 2, y).set_name(id);
    input.setPlaceholder(placeholder);
    // The loops over fields_ dereference each entry without a test, so each Field needs its
    // add_field() call during create().
    fields_[field] = &input;
    return input;
}

void LoginScene::build_sign_in(engine::Group& page) {
    auto& box = add_box(page, 3);
    auto& form = page.add<engine::Group>();
    // The form group shares the box's top-left corner, so the rows can be placed with row_y()
    // alone.
    form.set_position(box.x(), box.y());
    add_field(form, row_y(0), kSignInEmail, "Adres email", "signInEmail").setInputType(TextField::InputType::email);
    add_field(form, row_y(1), kSignInPassword, "Hasło", "signInPassword").setSecure(true);
    const double left = (kBoxWidth - TextField::kWidth) / 2;
    add_button(form, left, row_y(2), "ZALOGUJ", submit_look(), "signInButton", [this] { sign_in(); });

    // The provider buttons sit on the page, outside the box, so the box's offset has to be added:
    // y is 0 + 192 + 16 = 208.
    double y = box.y() + box.height() + kProvidersBelowBox;
    const double x = box.x() + left;
    add_button(page, x, y, "Login with Facebook",
               {engine::Fill::solid(kFacebookBlue), kWhite, skin().resource_path(kProviderFont), kProviderTextSize,
                "img/facebook-logo.png"},
               "facebookButton", [this] { provider_sign_in(accountTypes::facebook); });
    // Sign in with Apple exists on iOS only.
    if (engine().device().platform != "ios") return;
    // Reached on iOS only, so a button for all platforms belongs above the return. This one lands
    // at 208 + 60 = 268.
    y += kButtonHeight + kRowGap;
    add_button(page, x, y, "Sign in with Apple",
               {engine::Fill::solid(kWhite), kBlack, skin().resource_path(kProviderFont), kProviderTextSize,
                "img/apple-logo.png"},
               "appleButton", [this] { provider_sign_in(accountTypes::apple); });
}

void LoginScene::build_register(engine::Group& page) {
    auto& box = add_box(page, 5);
    auto& form = page.add<engine::Group>();
    form.set_position(box.x(), box.y());
    add_field(form, row_y(0), kName, "Nazwa", "registerName").setInputType(TextField::InputType::noEmoji);
    add_field(form, row_y(1), kRegisterEmail, "Adres email", "registerEmail")
        .setInputType(TextField::InputType::email);
    add_field(form, row_y(2), kRegisterPassword, "Hasło", "registerPassword").setSecure(true);
    add_field(form, row_y(3), kRepeatPassword, "Powtórz hasło", "registerRepeat").setSecure(true);
    add_button(form, (kBoxWidth - TextField::kWidth) / 2, row_y(4), "UTWÓRZ KONTO", submit_look(), "registerButton",
               [this] { register_account(); });
}

void LoginScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase == engine::Phase::did) analytics().logScene("Login");
}

void LoginScene::destroy() {
    // Answers that come later still store their session; none reaches this screen.
    account_.reset();
    // The timeout's callback writes busy_, so it goes with the scene.
    engine().cancel(provider_timeout_);
    for (TextField* field : fields_) field->destroy();
}

bool LoginScene::on_back_button() {
    close();
    return true;
}

void LoginScene::close() {
    // leaving_ is never reset, so a second tap or the back key on the way out does not close
    // again.
    if (busy_ || leaving_) return;
    leaving_ = true;
    dismiss_keyboard();
    close_to_lobby(engine());
}

void LoginScene::sign_in() {
    if (busy_) return;
    dismiss_keyboard();
    const std::string typed_email = fields_[kSignInEmail]->getText();
    const std::string password = fields_[kSignInPassword]->getText();
    if (typed_email.empty() || password.empty())
        return show_dialog(kSignInError, "Pola adres email i hasło nie moga być puste.");
    // Only the address is trimmed; spaces in a password are sent as typed.
    const std::string address = email::trim(typed_email);
    if (!email::validate(address).ok()) return show_dialog(kSignInError, kInvalidEmail);
    // Set only once the input has passed, so a rejected form stays usable, and before the call,
    // because on_account_event() treats an answer without busy_ as a late one.
    busy_ = accountTypes::email;
    account_->loginEmail(address, password);
}

void LoginScene::register_account() {
    if (busy_) return;
    dismiss_keyboard();
    const std::string username = fields_[kName]->getText();
    const std::string typed_email = fields_[kRegisterEmail]->getText();
    const std::string password = fields_[kRegisterPassword]->getText();
    const std::string repeated = fields_[kRepeatPassword]->getText();
    // The checks run from empty to too short, then unequal and finally the address, and only the
    // first failure is shown.
    if (username.empty() || typed_email.empty() || password.empty() || repeated.empty())
        return show_dialog(kRegisterError, "Nie wszystkie pola formularza zostały wypełnione.");
    // Bytes of UTF-8, so three Polish letters are long enough.
    if (password.size() < kMinPasswordBytes) return show_dialog(kRegisterError, "Wprowadzone hasło jest zbyt krótkie.");
    if (password != repeated) return show_dialog(kRegisterError, "Wprowadzone hasła nie są identyczne.");
    const std::string address = email::trim(typed_email);
    if (!email::validate(address).ok()) return show_dialog(kRegisterError, kInvalidEmail);
    busy_ = accountTypes::email;
    account_->registerEmail(username, address, password);
}

void LoginScene::provider_sign_in(int account_type) {
    if (busy_) return;
    busy_ = account_type;
    // Frees the form only: the provider's own sign-in is not cancelled and may still answer, which
    // on_account_event() sorts out. The e-mail calls start no such timer.
    provider_timeout_ = engine().after(kProviderTimeoutMs, [this] { busy_.reset(); }, view().lifetime());
    // A cancellation may come back before this returns.
    if (account_type == accountTypes::apple) account_->loginApple();
    else account_->loginFB();
}

void LoginScene::on_account_event(const ApiEvent& event) {
    if (event.endpoint != "auth") return;
    // Only a provider can still answer once its time ran out: its success
    // leaves for the lobby unless another sign-in has started, its failure
    // is not news any more.
    if (!busy_ || *busy_ != event.accountType) {
        // Say Facebook times out, the player starts an e-mail sign-in, and then Facebook succeeds:
        // busy_ holds the e-mail type, so the answer is passed over here and the e-mail one is
        // still awaited. Had nothing been started, busy_ would be empty and the screen would
        // close.
        if (!busy_ && succeeded(event)) {
            analytics().logSignIn();
            close();
        }
        return;
    }
    // Cleared first, since close() in the handlers below returns at once while busy_ is set.
    busy_.reset();
    // Left running, the timer could clear the busy_ of a later sign-in.
    engine().cancel(provider_timeout_);
    if (event.action == "register") on_register_answer(event);
    else on_sign_in_answer(event);
}

void LoginScene::on_sign_in_answer(const ApiEvent& event) {
    if (succeeded(event)) {
        analytics().logSignIn();
        return close();
    }
    const int type = event.accountType.value_or(accountTypes::email);
    if (type == accountTypes::facebook || type == accountTypes::apple) {
        // A failure without a message is the player's own cancellation.
        if (event.isError && !event.message) return;
        // Reached by a provider error with a message and by an answer whose code is not 200.
        return show_dialog(kSignInError, type == accountTypes::facebook ? kFacebookFailed : kAppleFailed);
    }
    // isError is put down to the connection; without it, any code but 200 is read as a wrong
    // address or password.
    if (event.isError) return show_connection_dialog();
    show_dialog(kSignInError, "Podany adres email i hasło nie są poprawne.");
}

void LoginScene::on_register_answer(const ApiEvent& event) {
    if (succeeded(event)) {
        analytics().logSignUp();
        return close();
    }
    // Tested before the code, which is only looked at when the call itself did not fail.
    if (event.isError) return show_connection_dialog();
    if (event.code == kEmailInUse) return show_dialog(kRegisterError, "Podany adres email jest już w użyciu.");
    show_dialog(kRegisterError, "Wystąpił nieoczekiwany błąd rejestracji.");
}

void LoginScene::dismiss_keyboard() {
    // Blurs the fields of both tabs, so the caller need not know which one has the focus.
    for (TextField* field : fields_) field->blur();
}

void LoginScene::set_inputs_visible(bool visible) {
    for (TextField* field : fields_) field->setVisible(visible);
}

// The inputs would cover a dialog on a phone, so they go while it is open.
void LoginScene::show_dialog(const std::string& title, const std::string& message) {
    set_inputs_visible(false);
    Popup::create(engine(), view(), title, message, kClose, [this] { set_inputs_visible(true); });
}

void LoginScene::show_connection_dialog() {
    // While another screen's error dialog is open this one is dropped, and
    // its close action with it: the inputs stay.
    if (api_error_shown()) return;
    // Comes after the check above: inputs hidden for a dropped dialog would have nothing to bring
    // them back.
    set_inputs_visible(false);
    showConnectionError(engine(), view(), [this] { set_inputs_visible(true); });
}

void register_login(engine::SceneManager& scenes) {
    scenes.register_scene(kLoginScene, [] { return std::make_unique<LoginScene>(); });
}

}  // namespace wz::app
