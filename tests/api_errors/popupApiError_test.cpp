// Server error dialogs: the words chosen per event, account type and status,
// and never more than one of them open, on the headless engine.
#include "client/app/controls/popupApiError.h"

#include <gtest/gtest.h>

#include "client/app/api/accountTypes.h"
#include "client/app/controls/popup.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

// A request that failed in transport: isError is set and no code is given. The endpoint follows
// from the account type, "auth" when there is one and "board" otherwise, so the same helper feeds
// both the auth and the generic texts.
ApiEvent failure(std::optional<int> account_type = std::nullopt) {
    ApiEvent e;
    e.endpoint = account_type ? "auth" : "board";
    e.isError = true;
    e.message = "Network error";
    e.response = "";
    e.accountType = account_type;
    return e;
}

// An answered request: only the code tells success from failure, since isError keeps its default
// here.
ApiEvent status(int code, std::optional<int> account_type = std::nullopt) {
    ApiEvent e;
    e.endpoint = account_type ? "auth" : "board";
    e.code = code;
    e.accountType = account_type;
    return e;
}

// Compared whole in both tables and in the close action test below, so any change of wording in
// the dialogs has to be made here too.
const std::string kConnection = "Wystąpił nieoczekiwany błąd połączenia z serwerem.";

// For a transport failure the account type picks the text: device and email get the connection
// error, Facebook and Apple an authorisation error. With a status code all four get an
// authorisation error. Facebook's wording differs between the two ("Facebooka" and "Facebook"),
// Apple's does not.
TEST(PopupApiErrorText, AuthByKindAccountAndStatus) {
    using namespace accountTypes;
    struct Row {
        const char* name;
        ApiEvent event;
        std::optional<ErrorText> text;
    } rows[] = {
        {"no network, device", failure(device), ErrorText{"Błąd połączenia", kConnection}},
        {"no network, email", failure(email), ErrorText{"Błąd połączenia", kConnection}},
        {"failed facebook sign-in", failure(accountTypes::facebook),
         ErrorText{"Błąd autoryzacji", "Wystąpił nieoczekiwany błąd autoryzacji Facebooka."}},
        {"failed apple sign-in", failure(accountTypes::apple),
         ErrorText{"Błąd autoryzacji", "Wystąpił nieoczekiwany błąd autoryzacji Apple."}},
        {"403 device", status(403, device),
         ErrorText{"Błąd autoryzacji", "Wystąpił nieoczekiwany błąd autoryzacji urządzenia."}},
        {"401 email", status(401, email), ErrorText{"Błąd autoryzacji", "Wystąpił nieoczekiwany błąd autoryzacji."}},
        {"500 facebook", status(500, accountTypes::facebook),
         ErrorText{"Błąd autoryzacji", "Wystąpił nieoczekiwany błąd autoryzacji Facebook."}},
        {"400 apple", status(400, accountTypes::apple),
         ErrorText{"Błąd autoryzacji", "Wystąpił nieoczekiwany błąd autoryzacji Apple."}},
        {"success", status(200, device), std::nullopt},
    };
    // Comparing optionals also covers the success row: it passes only when no text comes back, not
    // when an empty one does.
    for (const auto& r : rows) EXPECT_EQ(auth_error_text(r.event), r.text) << r.name;
}

// Only 200 counts as success and only 401 has a text of its own. The other codes, 201 included,
// fall to the server error, which quotes the code: 403 ends in "[Kod: 403]".
TEST(PopupApiErrorText, GenericByKindAndStatus) {
    struct Row {
        const char* name;
        ApiEvent event;
        std::optional<ErrorText> text;
    } rows[] = {
        {"no network", failure(), ErrorText{"Błąd połączenia", kConnection}},
        {"401 is the token", status(401),
         ErrorText{"Błąd autoryzacji", "Wystąpił nieoczekiwany błąd autoryzacji tokena."}},
        {"500", status(500),
         ErrorText{"Błąd serwera", "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 500]"}},
        {"403", status(403),
         ErrorText{"Błąd serwera", "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 403]"}},
        {"201 is no success either", status(201),
         ErrorText{"Błąd serwera", "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 201]"}},
        {"success", status(200), std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(generic_error_text(r.event), r.text) << r.name;
}

class PopupApiErrorTest : public testing::AppHarness {
protected:
    // Looks only at direct children of the root and skips popups already closed but still in the
    // tree. The pointers are borrowed, so tests ask again after each close instead of keeping
    // them.
    std::vector<Popup*> dialogs() {
        std::vector<Popup*> out;
        for (const auto& c : root().children())
            if (auto* p = dynamic_cast<Popup*>(c.get()); p && !p->closed()) out.push_back(p);
        return out;
    }
    // Joins the texts depth first, a node's own before its children's. The expected strings
    // therefore also pin the tree order: message, title, then button.
    std::string texts(Popup& p) {
        std::string out;
        std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
            if (n.text()) out += (out.empty() ? "" : " | ") + *n.text();
            if (auto* g = dynamic_cast<const engine::Group*>(&n))
                for (const auto& c : g->children()) walk(*c);
        };
        walk(p);
        return out;
    }
    // Callers assert right after this, so the frames must be enough for the popup to close and its
    // action to run.
    void close_dialog() {
        tap(10, 10);  // the shade
        frames(20);
    }
};

TEST_F(PopupApiErrorTest, OneAtATimeAndTheDroppedOneNeverCloses) {
    std::vector<std::string> closed;
    showAuthError(*engine, root(), status(403, accountTypes::device), [&] { closed.push_back("auth"); });
    // No frame runs between the three calls, so the first must mark itself as shown at once for
    // the other two to be dropped.
    showGenericError(*engine, root(), status(500), [&] { closed.push_back("board"); });
    showConnectionError(*engine, root(), [&] { closed.push_back("connection"); });
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(texts(*dialogs()[0]),
              "Wystąpił nieoczekiwany błąd autoryzacji urządzenia. | Błąd autoryzacji | Zamknij");
    EXPECT_TRUE(api_error_shown());

    close_dialog();
    // A dropped error is neither queued nor reported as closed: "board" or "connection" in this
    // list would mean that its action ran.
    EXPECT_EQ(closed, std::vector<std::string>{"auth"});
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(api_error_shown());

    showGenericError(*engine, root(), status(401), [&] { closed.push_back("retry"); });
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(texts(*dialogs()[0]).find("autoryzacji tokena."), std::string::npos);
    close_dialog();
    EXPECT_EQ(closed, (std::vector<std::string>{"auth", "retry"}));
}

TEST_F(PopupApiErrorTest, CloseActionRunsAfterTheFlagIsCleared) {
    // Starts as true so that the check below also fails if the close action never runs.
    bool shown_during_close = true;
    int second_closed = 0;
    showConnectionError(*engine, root(), [&] {
        shown_during_close = api_error_shown();
        // This nested error shows only if the flag is cleared before the action is called. With
        // the opposite order it would be dropped as a second dialog and second_closed would stay
        // 0.
        showGenericError(*engine, root(), failure(), [&] { ++second_closed; });
    });
    close_dialog();
    EXPECT_FALSE(shown_during_close);
    ASSERT_EQ(dialogs().size(), 1u) << "the error raised from the close action shows";
    EXPECT_EQ(texts(*dialogs()[0]), kConnection + " | Błąd połączenia | Zamknij");
    close_dialog();
    EXPECT_EQ(second_closed, 1);
}

TEST_F(PopupApiErrorTest, SuccessShowsNothingAndRunsNothing) {
    int closed = 0;
    showAuthError(*engine, root(), status(200, accountTypes::email), [&] { ++closed; });
    showGenericError(*engine, root(), status(200), [&] { ++closed; });
    // Gives a dialog or a delayed action time to turn up before the checks for nothing.
    frames(20);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(api_error_shown());
    EXPECT_EQ(closed, 0);
}

TEST_F(PopupApiErrorTest, DialogGoneWithItsScreenLetsTheNextOneShow) {
    auto& screen = root().add<engine::Group>();
    int closed = 0;
    // The dialog is put under the screen, not the root, where dialogs() would not find it, so the
    // flag is checked instead.
    showGenericError(*engine, screen, status(502), [&] { ++closed; });
    EXPECT_TRUE(api_error_shown());
    // Taking out the parent has to release the flag without running the close action. If the flag
    // stayed set, later errors would be dropped.
    root().remove(screen);
    frames(20);
    EXPECT_FALSE(api_error_shown());
    EXPECT_EQ(closed, 0) << "removal is not a close";
    showGenericError(*engine, root(), status(503));
    EXPECT_EQ(dialogs().size(), 1u);
}

}  // namespace
}  // namespace wz::app
