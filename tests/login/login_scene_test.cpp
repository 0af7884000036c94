// The sign-in and registration screen: the checks before any request in
// their order, the dialogs for every account answer, the busy flag, the
// provider time limit, Apple on iOS only, and a password that stays out of
// the tree, the console and the preferences.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/api/accountTypes.h"
#include "client/app/appServices.h"
#include "client/app/controls/popup.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/tabs.h"
#include "client/app/controls/textField.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"
#include "client/app/scenes/login.h"
#include "client/engine/widgets/text_field.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

using nlohmann::json;

// The body of a successful account answer, shared by the e-mail, registration and provider
// sign-ins.
const json kSession{{"AccessToken", "acc"}, {"NewToken", "jwt"}, {"ExpireIn", 3600}, {"UserId", "u1"}};

class LoginScreen : public testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        auto prefs = std::make_unique<platform::MemoryPreferences>();
        // The plain pointer is taken before the ownership moves to the settings. It lets a test
        // read the raw keys and stays valid as long as the settings keep this store.
        preferences = prefs.get();
        reopen_settings(std::move(prefs));
        startOn("phone-small");
    }
    void TearDown() override {
        // The screen goes first, and some frames run, while the engine and the fakes it uses still
        // exist.
        engine->scenes().remove(engine->scenes().current_id());
        frames(50);
        AppHarness::TearDown();
    }

    // A fresh engine on the device with a bare lobby, the fake server and
    // providers that answer only when a test tells them to.
    void startOn(const std::string& device) {
        start(testing::profile(device));
        install_fake_api();
        // The provider's listener is kept instead of answered. A test calls it when the answer
        // should arrive, or leaves it to play a provider that stays silent.
        app_services().api->setup.facebook_login = [this](SignInListener l) { facebook = std::move(l); };
        app_services().api->setup.apple_login = [this](SignInListener l) { apple = std::move(l); };
        AnalyticsHome home;
        // Analytics goes through the same fake server as the account requests, so tracked() can
        // count its events there.
        home.http = &http;
        home.base_url = "https://127.0.0.1:11";
        home.device = testing::profile(device);
        install_analytics(home);
        engine->scenes().register_scene(kLobbyScene, [] { return std::make_unique<testing::BlankScene>(); });
        register_login(engine->scenes());
        // The lobby is shown before the login screen, so there is a scene to close to.
        engine->scenes().go_to(kLobbyScene);
        open();
    }
    void open() {
        open_scene(*engine, kLoginScene);
        frames(50);
        // Sounds made while opening are dropped; plays() counts from the moment the screen stands
        // ready.
        audio->clear_calls();
    }
    // Back on the login screen, built afresh.
    void reopen() {
        // After a success the app is already in the lobby, so there is nothing to remove.
        // Otherwise the old screen is removed, so that open() starts with empty inputs and no
        // dialog.
        if (current() == kLoginScene) engine->scenes().remove(kLoginScene);
        engine->scenes().go_to(kLobbyScene);
        frames(600);
        open();
    }

    // The cast is unchecked, so this may be used only while the login screen is current. Tests
    // that may have left it check current() first.
    LoginScene& scene() { return static_cast<LoginScene&>(*engine->scenes().current()); }
    TextField& field(const char* name) { return *testing::find_named<TextField>(view(), name); }
    void fill(const char* name, const std::string& text) { field(name).input()->set_value(text); }
    // A failed assert ends this helper and not the test that called it.
    void tapNamed(const char* name) {
        engine::Node* n = testing::find_named(view(), name);
        ASSERT_NE(n, nullptr) << name;
        tapNode(*n);
    }
    void toRegistration() {
        // Label 2 is the registration tab; the 600 ms let the change finish before inputs are
        // filled or buttons tapped.
        scene().tabs().touch_label(2);
        frames(600);
    }
    void back() {
        engine->push_back_key(engine::KeyPhase::down);
        engine->push_back_key(engine::KeyPhase::up);
        frames(20);
    }

    engine::Node* dialog() { return testing::find_node(view(), "popup"); }
    // The open dialog's title and message, or "" when none is open.
    std::string dialogText() {
        // Joins both texts as "title / message", so one comparison covers the whole dialog. A
        // popup without one of the two nodes gives "?", which no expected text equals.
        engine::Node* d = dialog();
        if (!d) return "";
        auto* title = testing::find_named(*d, "popupTitle");
        auto* message = testing::find_named(*d, "popupMessage");
        return title && message ? *title->text() + " / " + *message->text() : "?";
    }
    void closeDialog() {
        ASSERT_NE(dialog(), nullptr);
        tapNode(*dialog());
        frames(20);
    }
    // Whether every one of the six inputs is shown.
    bool inputsShown() {
        for (const char* n : {"signInEmail", "signInPassword", "registerName", "registerEmail", "registerPassword",
                              "registerRepeat"})
            if (!field(n).input()->visible()) return false;
        return true;
    }
    // Not the opposite of inputsShown: with some inputs shown and others hidden, both return
    // false, so a half-done change fails either check.
    bool inputsHidden() {
        for (const char* n : {"signInEmail", "signInPassword", "registerName", "registerEmail", "registerPassword",
                              "registerRepeat"})
            if (field(n).input()->visible()) return false;
        return true;
    }
    // Counts analytics requests whose body holds the event's name in quotes. The quotes keep a
    // longer name that merely contains this one from matching.
    int tracked(const std::string& event) const {
        int n = 0;
        for (const auto& r : http.requests())
            if (r.request.url.ends_with("/track") && r.request.body.find("\"" + event + "\"") != std::string::npos) ++n;
        return n;
    }

    platform::MemoryPreferences* preferences = nullptr;
    SignInListener facebook, apple;
};

struct CheckRow {
    const char* name;
    // Two entries for signing in, four for registering.
    std::vector<std::string> typed;  // the form's inputs, top to bottom
    std::string dialog;              // "" when the request goes out
};

// The rows go through one form without reopening it. Three spaces are not empty, so they pass the
// first check and then fail as an address once trimmed; a missing password is reported before the
// bad address beside it.
TEST_F(LoginScreen, SignInChecksComeInTheirOrderBeforeAnyRequest) {
    const std::string invalid = "Błąd logowania / Wprowadzony adres email nie jest poprawny.";
    const std::string empty = "Błąd logowania / Pola adres email i hasło nie moga być puste.";
    const CheckRow rows[] = {
        {"no e-mail", {"", "tajne1"}, empty},
        {"no password, e-mail invalid too", {"ala@", ""}, empty},
        {"spaces only pass the empty check", {"   ", "tajne1"}, invalid},
        {"no dot after @", {"ala@localhost", "tajne1"}, invalid},
        {"spaces at both ends are dropped", {"  ala+gry@example.pl ", " tajne1"}, ""},
    };
    // The request is never answered, so the accepted row leaves the form busy, as the end of the
    // test expects. That row has to stay last, because a busy form takes no further submit.
    serve_hang("/api/simpleauth");
    for (const CheckRow& row : rows) {
        fill("signInEmail", row.typed[0]);
        fill("signInPassword", row.typed[1]);
        tapNamed("signInButton");
        EXPECT_EQ(dialogText(), row.dialog) << row.name;
        if (row.dialog.empty()) continue;
        // The inputs are hidden while a dialog is open and come back when it closes, with the text
        // still as typed and not trimmed.
        EXPECT_TRUE(inputsHidden()) << row.name;
        EXPECT_FALSE(scene().busy()) << row.name;
        closeDialog();
        EXPECT_TRUE(inputsShown()) << row.name;
        EXPECT_EQ(field("signInEmail").getText(), row.typed[0]) << row.name;
    }
    // One request for all the rows: the refused ones sent nothing.
    ASSERT_EQ(sent("/api/simpleauth"), 1);
    // The e-mail goes trimmed, the password as typed.
    EXPECT_EQ(last_body("/api/simpleauth").rfind("email=ala%2Bgry%40example.pl&password=%20tajne1&client_id=", 0), 0u)
        << last_body("/api/simpleauth");
    EXPECT_TRUE(scene().busy());
}

TEST_F(LoginScreen, RegistrationChecksComeInTheirOrderBeforeAnyRequest) {
    const std::string prefix = "Błąd rejestracji / ";
    // The checks run in the order of the rows: empty inputs, password length, equal passwords,
    // address. The length is counted in bytes, so three Polish letters of two bytes each make 6
    // and pass, while the five letters of "tajn1" do not.
    const CheckRow rows[] = {
        {"one input empty", {"Ala", "ala@example.pl", "tajne1", ""}, prefix + "Nie wszystkie pola formularza zostały wypełnione."},
        {"five ASCII characters", {"Ala", "ala@example.pl", "tajn1", "tajn1"}, prefix + "Wprowadzone hasło jest zbyt krótkie."},
        {"passwords differ before the e-mail is looked at", {"Ala", "ala@localhost", "tajne1", "tajne2"},
         prefix + "Wprowadzone hasła nie są identyczne."},
        {"invalid e-mail", {"Ala", "ala@localhost", "tajne1", "tajne1"}, prefix + "Wprowadzony adres email nie jest poprawny."},
        {"three Polish letters are six bytes", {" Ala ", " ala@example.pl", "żół", "żół"}, ""},
    };
    const char* inputs[] = {"registerName", "registerEmail", "registerPassword", "registerRepeat"};
    serve_hang("/api/createaccount");
    toRegistration();
    for (const CheckRow& row : rows) {
        for (int i = 0; i < 4; ++i) fill(inputs[i], row.typed[i]);
        tapNamed("registerButton");
        EXPECT_EQ(dialogText(), row.dialog) << row.name;
        if (!row.dialog.empty()) closeDialog();
    }
    // Again a single request, from the last row. The name and the password go as typed, and the
    // address goes trimmed.
    ASSERT_EQ(sent("/api/createaccount"), 1);
    EXPECT_EQ(last_body("/api/createaccount").rfind("username=%20Ala%20&email=ala%40example.pl&password=%C5%BC%C3%B3%C5%82&client_id=", 0), 0u)
        << last_body("/api/createaccount");
}

// How a row starts its sign-in and what the server or provider answers.
struct AnswerRow {
    const char* name;
    // Does the whole sign-in, including setting the server's answer, and is called once the screen
    // has been built afresh.
    std::function<void()> run;
    std::string dialog;  // "" for none
    bool to_lobby = false;
    // The analytics event that must be sent once more. A row that ends in the lobby has to name
    // one, because the test then counts it without looking for null.
    const char* tracked = nullptr;
    const char* typed_email = nullptr;  // the input whose text must survive the dialog
};

// Runs every way of signing in against its possible answers. A row ends either in the lobby with
// one more event, or on the form with the expected dialog, not busy and usable again.
TEST_F(LoginScreen, EveryAccountAnswerGetsItsReaction) {
    auto email_sign_in = [this](std::function<void()> serve) {
        // The answer has to be in place before the tap that sends the request.
        serve();
        fill("signInEmail", "ala@example.pl");
        fill("signInPassword", "tajne1");
        tapNamed("signInButton");
    };
    auto registration = [this](std::function<void()> serve) {
        serve();
        toRegistration();
        for (const char* n : {"registerPassword", "registerRepeat"}) fill(n, "tajne1");
        fill("registerName", "Ala");
        fill("registerEmail", "ala@example.pl");
        tapNamed("registerButton");
    };
    // The provider's sheet answers with `result`; a token goes on to the server.
    auto provider = [this](int type, SignInResult result, std::function<void()> serve) {
        // Empty for rows where the provider gives no token, since nothing is sent to the server
        // then.
        if (serve) serve();
        tapNamed(type == accountTypes::apple ? "appleButton" : "facebookButton");
        ASSERT_TRUE(scene().busy());
        SignInListener& sheet = type == accountTypes::apple ? apple : facebook;
        ASSERT_TRUE(sheet);
        // The stored listener is emptied before it is called, so each one answers once and the
        // check above proves that the next row really opened a new sheet.
        std::exchange(sheet, {})(result);
    };
    const std::string connection = "Błąd połączenia / Wystąpił nieoczekiwany błąd połączenia z serwerem.";
    const std::string facebook_failed = "Błąd logowania / Wystąpił nieoczekiwany błąd logowania Facebook.";
    const std::string apple_failed = "Błąd logowania / Wystąpił nieoczekiwany błąd logowania Apple.";
    // Three outcomes of the provider's sheet: a token, a cancellation by the user, and neither of
    // them, which counts as a failure.
    const SignInResult token{"provider-token", false}, cancelled{std::nullopt, true}, nothing{};
    // The same fault reads differently by route. Without a network, e-mail and registration show
    // the connection dialog, while a provider shows its own failure text. Status 403 means a wrong
    // e-mail or password, and 461 an address in use; 460 gets the general registration text.
    const AnswerRow rows[] = {
        {"e-mail, no network", [&] { email_sign_in([&] { serve_failure("/api/simpleauth"); }); },
         connection},
        {"e-mail refused", [&] { email_sign_in([&] { serve("/api/simpleauth", 403, {}); }); },
         "Błąd logowania / Podany adres email i hasło nie są poprawne.", false, nullptr, "signInEmail"},
        {"e-mail signed in", [&] { email_sign_in([&] { serve("/api/simpleauth", 200, kSession); }); },
         "", true, "sign_in"},
        {"registration, no network",
         [&] { registration([&] { serve_failure("/api/createaccount"); }); }, connection},
        {"registration, e-mail in use",
         [&] { registration([&] { serve("/api/createaccount", 461, {}); }); },
         "Błąd rejestracji / Podany adres email jest już w użyciu.", false, nullptr, "registerEmail"},
        {"registration refused otherwise",
         [&] { registration([&] { serve("/api/createaccount", 460, {}); }); },
         "Błąd rejestracji / Wystąpił nieoczekiwany błąd rejestracji."},
        {"registered", [&] { registration([&] { serve("/api/createaccount", 200, kSession); }); },
         "", true, "sign_up"},
        {"Facebook cancelled", [&] { provider(accountTypes::facebook, cancelled, {}); }, ""},
        {"Facebook without a token", [&] { provider(accountTypes::facebook, nothing, {}); },
         facebook_failed},
        {"Facebook refused by the server",
         [&] { provider(accountTypes::facebook, token, [&] { serve("/api/fbauth", 401, {}); }); },
         facebook_failed},
        {"Facebook signed in",
         [&] { provider(accountTypes::facebook, token, [&] { serve("/api/fbauth", 200, kSession); }); },
         "", true, "sign_in"},
        {"Apple cancelled", [&] { provider(accountTypes::apple, cancelled, {}); }, ""},
        {"Apple without a token", [&] { provider(accountTypes::apple, nothing, {}); }, apple_failed},
        {"Apple refused by the server",
         [&] { provider(accountTypes::apple, token, [&] { serve("/api/appleauth", 500, {}); }); },
         apple_failed},
        {"Apple, no network",
         [&] { provider(accountTypes::apple, token, [&] { serve_failure("/api/appleauth"); }); },
         apple_failed},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.name);
        reopen();
        // Answers set by the previous row would otherwise still be served.
        clear_answers();
        // Requests add up over the rows, so the event is compared with its count before the run.
        const int before = row.tracked ? tracked(row.tracked) : 0;
        row.run();
        frames(50);
        if (row.to_lobby) {
            frames(600);
            EXPECT_EQ(current(), kLobbyScene);
            EXPECT_EQ(tracked(row.tracked), before + 1);
            continue;
        }
        // Asserted before scene() is used, because its cast is right for the login screen alone.
        ASSERT_EQ(current(), kLoginScene);
        EXPECT_FALSE(scene().busy());
        EXPECT_EQ(dialogText(), row.dialog);
        if (row.dialog.empty()) {
            EXPECT_TRUE(inputsShown());  // a cancellation leaves the form as it was
            continue;
        }
        EXPECT_TRUE(inputsHidden());
        closeDialog();
        EXPECT_TRUE(inputsShown());
        // Closing the connection dialog must also clear the mark that one is shown.
        EXPECT_FALSE(api_error_shown());
        if (row.typed_email) {
            EXPECT_EQ(field(row.typed_email).getText(), "ala@example.pl");
        }
    }
}

TEST_F(LoginScreen, WhileASignInRunsSubmitCloseAndBackDoNothing) {
    serve_hang("/api/simpleauth");
    fill("signInEmail", "ala@example.pl");
    fill("signInPassword", "tajne1");
    tapNamed("signInButton");
    // The first tap has already made the form busy, so this one sends no second request and the
    // Facebook tap opens no sheet.
    tapNamed("signInButton");
    tapNamed("facebookButton");
    EXPECT_EQ(sent("/api/simpleauth"), 1);
    EXPECT_FALSE(facebook);
    back();
    tapNamed("close");
    frames(600);
    EXPECT_EQ(current(), kLoginScene);
    // The ignored close is silent too, since a sound would suggest that it worked.
    EXPECT_EQ(plays("button"), 0);

    // The held request is answered by hand, which ends the busy time and starts the move to the
    // lobby.
    http.complete(last_id("/api/simpleauth"), testing::answer(200, kSession.dump()));
    frames(50);
    back();  // the success is leaving already: no second move
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    // One sound for the move itself; a back key that had been accepted would have added another.
    EXPECT_EQ(plays("button"), 1);
    EXPECT_EQ(settings().session.getAccountType(), accountTypes::email);
}

TEST_F(LoginScreen, CloseIconAndBackKeyCloseToTheLobbyWhenIdle) {
    tapNamed("close");
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(plays("button"), 1);
    reopen();
    back();
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
}

TEST_F(LoginScreen, ConnectionDialogLeavingWithTheScreenLetsTheNextErrorShow) {
    serve_failure("/api/simpleauth");
    fill("signInEmail", "ala@example.pl");
    fill("signInPassword", "tajne1");
    tapNamed("signInButton");
    frames(50);
    // Shows that the dialog is really open, so that the cleared mark at the end means something.
    ASSERT_TRUE(api_error_shown());
    // The screen is left with the dialog still open. The mark must go with it, or later connection
    // errors would stay hidden.
    back();
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_FALSE(api_error_shown());
}

TEST_F(LoginScreen, AppleIsOfferedOnIosOnly) {
    EXPECT_NE(testing::find_named(view(), "appleButton"), nullptr);
    EXPECT_NE(testing::find_named(view(), "facebookButton"), nullptr);
    // The SetUp device offers Apple; its screen is removed before a new engine is started for the
    // Android one.
    engine->scenes().remove(kLoginScene);
    startOn("android-tall");
    EXPECT_EQ(testing::find_named(view(), "appleButton"), nullptr);
    EXPECT_NE(testing::find_named(view(), "facebookButton"), nullptr);
}

TEST_F(LoginScreen, ProviderThatNeverAnswersFreesTheFormAfterAMinute) {
    tapNamed("facebookButton");
    ASSERT_TRUE(facebook);
    // Stops 100 ms before the limit, where the form must still be busy and refuse the back key.
    // The 200 ms after it cross the limit.
    frames(LoginScene::kProviderTimeoutMs - 100);
    EXPECT_TRUE(scene().busy());
    back();
    EXPECT_EQ(current(), kLoginScene);
    frames(200);
    EXPECT_FALSE(scene().busy());

    // A failure that comes after all is no news.
    std::exchange(facebook, {})(SignInResult{});
    frames(50);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(inputsShown());

    // A late success leaves for the lobby once, as an answer in time would.
    serve("/api/fbauth", 200, kSession);
    tapNamed("facebookButton");
    // Taken out of the fixture, so that the answer can be given after the limit has freed the
    // form.
    auto first = std::exchange(facebook, {});
    frames(LoginScene::kProviderTimeoutMs + 100);
    ASSERT_FALSE(scene().busy());
    first(SignInResult{"late-token", false});
    frames(50);
    // The late token goes through the server like any other and is tracked once.
    EXPECT_EQ(tracked("sign_in"), 1);
    frames(600);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(settings().session.getAccountType(), accountTypes::facebook);
}

TEST_F(LoginScreen, LateSuccessWaitsForTheSignInThatRunsNow) {
    tapNamed("facebookButton");
    auto late = std::exchange(facebook, {});
    frames(LoginScene::kProviderTimeoutMs + 100);
    // The late token would be accepted by the server. If the screen nevertheless stays, it is
    // because the e-mail sign-in is running.
    serve("/api/fbauth", 200, kSession);
    serve_hang("/api/simpleauth");
    fill("signInEmail", "ala@example.pl");
    fill("signInPassword", "tajne1");
    tapNamed("signInButton");
    late(SignInResult{"late-token", false});
    frames(600);
    EXPECT_EQ(current(), kLoginScene);
    // The late answer neither leaves the screen nor ends the busy state of the other sign-in.
    EXPECT_TRUE(scene().busy());  // the e-mail answer decides
}

TEST_F(LoginScreen, PasswordStaysOutOfTheTreeTheConsoleAndThePreferences) {
    const std::string password = "Sekret-żółw-42";
    serve_failure("/api/simpleauth");
    tapNode(field("signInEmail"));
    // Typed through the engine's text input rather than set directly, so the password takes the
    // path of a real keyboard.
    engine->push_text("ala@example.pl");
    frames(20);
    tapNode(field("signInPassword"));
    engine->push_text(password);
    frames(20);
    // Shows that the field really holds the password; otherwise the searches below could find
    // nothing and prove nothing.
    EXPECT_EQ(field("signInPassword").getText(), password);
    const std::string dumped = engine->dump().dump();
    // Only the plain ASCII start of the password is searched for, since its Polish letters could
    // appear in an encoded form and be missed.
    EXPECT_EQ(dumped.find("Sekret"), std::string::npos);

    tapNamed("signInButton");  // fails first, which prints the failure
    frames(50);
    closeDialog();
    clear_answers();
    serve("/api/simpleauth", 200, kSession);
    // Nothing is typed again: the password has stayed in its field through the failure, and this
    // time it is accepted.
    tapNamed("signInButton");
    frames(700);
    ASSERT_EQ(current(), kLobbyScene);
    ASSERT_EQ(settings().session.getAccountType(), accountTypes::email);

    for (const auto& line : console) EXPECT_EQ(line.find("Sekret"), std::string::npos) << line;
    // An empty console would pass the loop above without checking anything.
    EXPECT_FALSE(console.empty());
    for (const auto& key : preferences->keys()) {
        EXPECT_NE(key, "password");
        const auto value = preferences->get(key);
        // Only text values can hold the password, so missing values and those of other types are
        // passed over.
        if (const auto* text = value ? std::get_if<std::string>(&*value) : nullptr) {
            EXPECT_EQ(text->find("Sekret"), std::string::npos) << key;
        }
    }
    // Limited to analytics, because the sign-in request itself has to carry the password.
    for (const auto& r : http.requests())
        if (r.request.url.ends_with("/track")) {
            EXPECT_EQ(r.request.body.find("Sekret"), std::string::npos);
        }
}

}  // namespace
}  // namespace wz::app
