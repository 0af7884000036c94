// The name change screen: the 14-day rule on the device clock, the token
// check before the change, the server's refusals, and the busy flag.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/app/controls/popupApiError.h"
#include "client/app/controls/textField.h"
#include "client/app/helpers/navigation.h"
#include "client/app/scenes/profileEditName.h"
#include "client/engine/widgets/text_field.h"
#include "tests/app/local_time.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kDay = 86400, kHour = 3600;
// 1 February 2025, 10:00 UTC: a day after a month's end.
constexpr std::int64_t kStart = 1'738'404'000;

class ProfileEditNameTest : public AppHarness {
protected:
    ProfileEditNameTest() : AppHarness(kStart) {}

    void SetUp() override {
        AppHarness::SetUp();
        install_fake_api();
        auto& scenes = engine->scenes();
        scenes.register_scene(kLobbyScene, [] { return std::make_unique<BlankScene>(); });
        scenes.register_scene(kProfileScene, [] { return std::make_unique<BlankScene>(); });
        register_profile_edit_name(scenes);
        scenes.go_to(kLobbyScene);
        settings().session.setEmailAccount("ala@example.com", "tajne");
        // The lifetime must outlast the roughly 61 days by which one row moves the clock to April;
        // otherwise the token check would send a sign-in request before the change.
        settings().session.updateToken("tok", "jwt", 100 * kDay, "me");
    }
    void TearDown() override {
        // The removal goes through the engine, so it comes before the base teardown.
        engine->scenes().remove(engine->scenes().current_id());
        frames(50);
        AppHarness::TearDown();
    }

    void open(const std::string& typed) {
        engine->scenes().go_to(kProfileEditNameScene);
        frames(50);
        tapNode(field());
        if (!typed.empty()) engine->push_text(typed);
        frames(50);
        // Forgets sounds made while getting here, so later counts cover only what the test does
        // after opening the screen.
        audio->clear_calls();
    }
    // Leaves whatever screen the last case ended on.
    void reset() {
        // Clock, session and settings are left alone, so each table row sets last_username_edit
        // for itself.
        const std::string id = current();
        if (id != kLobbyScene) engine->scenes().remove(id);
        engine->scenes().go_to(kLobbyScene);
        frames(50);
        clear_answers();
    }
    void back() {
        engine->push_back_key(engine::KeyPhase::down);
        engine->push_back_key(engine::KeyPhase::up);
        frames(50);
    }
    void tapChange() {
        tapNode(*find_named(engine->stage(), "change"));
        frames(50);
    }
    void closeDialog() {
        tapNode(*find_named(engine->stage(), "popupButton"));
        frames(50);
    }
    // The lookup is dereferenced unchecked, so the edit screen must be open when this is called.
    TextField& field() { return *find_named<TextField>(engine->stage(), "nameInput"); }
    bool inputShown() { return field().input()->visible(); }
    bool showsText(const std::string& s) { return find_text(engine->stage(), s) != nullptr; }
    // -1 stands for a missing setting and stays distinct from 0, which the tests store to mean
    // that the name was never changed.
    double lastEdit() { return settings().getNumber("last_username_edit").value_or(-1); }
    ProfileEditNameScene& scene() {
        return static_cast<ProfileEditNameScene&>(*engine->scenes().find(kProfileEditNameScene));
    }
};

TEST_F(ProfileEditNameTest, FourteenDaysOfDeviceTimeBetweenChanges) {
    // The remaining time is rounded up to whole days: 13 d 23 h leaves one hour, shown as 1, while
    // exactly 14 d is allowed. A last change one hour in the future shows 14, not 15. An empty
    // name is reported ahead of the waiting time, as the row two days after a change shows. In the
    // DST row 1,206,000 s have passed of the 1,209,600 needed, so one hour is left and the text
    // again says 1.
    struct Row {
        const char* name;
        std::int64_t now;  // 0: the clock stays where the last row left it
        std::int64_t last;
        const char* typed;
        const char* refusal;  // nullptr: the change is sent
    } rows[] = {
        {"never changed", 0, 0, "Ala", nullptr},
        {"13 d 23 h ago, in January", 0, kStart - 13 * kDay - 23 * kHour, "Ala",
         "Zmiana nazwy możliwa raz na 14 dni\nPozostało: 1"},
        {"exactly 14 d ago", 0, kStart - 14 * kDay, "Ala", nullptr},
        {"just changed", 0, kStart, "Ala", "Zmiana nazwy możliwa raz na 14 dni\nPozostało: 14"},
        {"clock set back before the change", 0, kStart + kHour, "Ala",
         "Zmiana nazwy możliwa raz na 14 dni\nPozostało: 14"},
        {"empty name two days after a change", 0, kStart - 2 * kDay, "", "Pole nazwa nie może być puste"},
        {"empty name, never changed", 0, 0, "", "Pole nazwa nie może być puste"},
        // Fourteen calendar days over the spring change are an hour short of 14 x 86400 s.
        {"14 calendar days over the DST change", warsaw(2025, 4, 3, 12), warsaw(2025, 3, 20, 12), "Ala",
         "Zmiana nazwy możliwa raz na 14 dni\nPozostało: 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        reset();
        // Moves the clock by the difference to the wanted time. The row that does this stands last
        // because the others are computed from kStart.
        if (r.now) clock.advance_ms((r.now - clock.wall_seconds()) * 1000);
        // The request stays unanswered, so the busy flag can be observed while a change is in
        // flight.
        serve_hang("/api/updateusername");
        settings().setValue("last_username_edit", static_cast<double>(r.last));
        open(r.typed);
        // Requests are compared with this count, so those sent by earlier rows do not matter.
        const int before = sent("/api/updateusername");
        tapChange();
        if (!r.refusal) {
            EXPECT_EQ(sent("/api/updateusername"), before + 1);
            EXPECT_EQ(last_body("/api/updateusername"), std::string("username=") + r.typed);
            EXPECT_TRUE(scene().busy());
            continue;
        }
        EXPECT_EQ(sent("/api/updateusername"), before);
        // An ASSERT, because closeDialog() below needs the popup's button to exist.
        ASSERT_TRUE(showsText(r.refusal));
        EXPECT_TRUE(showsText("Zmiany nieudana"));
        EXPECT_FALSE(inputShown());
        closeDialog();
        EXPECT_TRUE(inputShown());
        EXPECT_EQ(field().getText(), r.typed);
        // A refused attempt must not restart the waiting period, and the typed name must still be
        // there for another try.
        EXPECT_EQ(lastEdit(), static_cast<double>(r.last));
    }
}

TEST_F(ProfileEditNameTest, ServerAnswers) {
    struct Row {
        const char* name;
        // 460 and 463 have messages of their own; a 500 and a lost connection share the general
        // one.
        platform::HttpResponse response;
        const char* message;  // nullptr: changed
    } rows[] = {
        {"200", answer(200), nullptr},
        {"460", answer(460), "Nazwa jest niepoprawna"},
        {"463", answer(463), "Nazwa jest już zajęta"},
        {"500", answer(500), "Zmiana nazwy nie powiodła się"},
        {"no network", transport_failure(), "Zmiana nazwy nie powiodła się"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        reset();
        // Needed in each row: the successful one stores the current time, and the 14-day rule
        // would then stop the following rows before they sent anything.
        settings().setValue("last_username_edit", 0.0);
        serve_hang("/api/updateusername");
        open("Nowa Ala");
        tapChange();
        // The request was left hanging, so the test decides when the answer arrives and which one
        // it is.
        http.complete(last_id("/api/updateusername"), r.response);
        frames(50);
        if (!r.message) {
            EXPECT_EQ(lastEdit(), static_cast<double>(clock.wall_seconds()));
            // Success leaves the screen without a tap. The longer run lets the switch to the
            // profile finish, after which the edit scene must be gone and no button sound played.
            frames(600);
            EXPECT_EQ(current(), kProfileScene);
            EXPECT_EQ(engine->scenes().find(kProfileEditNameScene), nullptr);
            EXPECT_EQ(plays("button"), 0);
            continue;
        }
        ASSERT_TRUE(showsText(r.message));
        EXPECT_TRUE(showsText("Wystąpił błąd"));
        EXPECT_FALSE(inputShown());
        EXPECT_EQ(lastEdit(), 0);
        closeDialog();
        EXPECT_TRUE(inputShown());
        EXPECT_EQ(field().getText(), "Nowa Ala");
        // Another name can be tried at once.
        const int before = sent("/api/updateusername");
        // A second request proves two things: the refusal cleared the busy flag, and it did not
        // start the 14-day wait.
        tapChange();
        EXPECT_EQ(sent("/api/updateusername"), before + 1);
    }
}

TEST_F(ProfileEditNameTest, BusyThroughTheTokenCheckAndTheChange) {
    settings().session.updateToken("tok", "jwt", 0, "me");  // expired: the check signs in again
    serve_hang("/api/simpleauth");
    serve_hang("/api/updateusername");
    open("Ala");
    tapChange();
    ASSERT_EQ(sent("/api/simpleauth"), 1);
    // The change waits for the sign-in to finish, so nothing is sent to its address yet.
    EXPECT_EQ(sent("/api/updateusername"), 0);

    // Tries a second tap on change, the back key and the close button. None may leave the screen,
    // play the button sound or send another request.
    auto still_here = [&](const char* step) {
        SCOPED_TRACE(step);
        tapChange();
        back();
        tapNode(*find_named(engine->stage(), "close"));
        // As long as the run that lets a successful change reach the profile, so an exit that had
        // started would show.
        frames(600);
        EXPECT_EQ(current(), kProfileEditNameScene);
        EXPECT_EQ(plays("button"), 0);
        EXPECT_EQ(sent("/api/simpleauth"), 1);
        // The label's first letter selects the expected count: "token check" gives 0 and "change"
        // gives 1, so renaming a step can alter the check.
        EXPECT_EQ(sent("/api/updateusername"), step[0] == 't' ? 0 : 1);
    };
    still_here("token check");
    http.complete(last_id("/api/simpleauth"),
                  answer(200, json{{"AccessToken", "tok2"}, {"NewToken", "jwt2"}, {"ExpireIn", 3600}, {"UserId", "me"}}
                                  .dump()));
    frames(50);
    // The change must carry the token just received, not the expired one it started with.
    EXPECT_NE(last_url("/api/updateusername").find("access_token=tok2"), std::string::npos);
    still_here("change");

    // A refusal ends the busy state. The back key that was ignored before now leads to the profile
    // and plays one button sound; clearing the audio calls first keeps the dialog's tap out of
    // that count.
    http.complete(last_id("/api/updateusername"), answer(463));
    frames(50);
    closeDialog();
    audio->clear_calls();
    back();
    frames(600);
    EXPECT_EQ(current(), kProfileScene);
    EXPECT_EQ(plays("button"), 1);
}

TEST_F(ProfileEditNameTest, AFailedTokenCheckShowsTheAuthorisationDialogAndFreesTheScreen) {
    settings().session.updateToken("tok", "jwt", 0, "me");
    // Answers at once, unlike the hanging sign-in of the previous test, so the failure is already
    // on screen after tapChange().
    serve("/api/simpleauth", 403, json::object());
    open("Ala");
    tapChange();
    EXPECT_TRUE(showsText("Wystąpił nieoczekiwany błąd autoryzacji."));
    // The flag is cleared while the dialog is still open, and the name change itself was never
    // sent.
    EXPECT_FALSE(scene().busy());
    EXPECT_EQ(sent("/api/updateusername"), 0);
    closeDialog();
    EXPECT_FALSE(api_error_shown());
    EXPECT_EQ(current(), kProfileEditNameScene);
}

}  // namespace
}  // namespace wz::app::testing
