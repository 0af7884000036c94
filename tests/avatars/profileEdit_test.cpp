// The profile editor and the avatar change flow it runs, on the app
// harness: a signed-in e-mail player on the fake transport, with analytics
// sending to it too, and the profile and name screens as blanks.
#include <gtest/gtest.h>

#include <set>

#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/avatarChange.h"
#include "client/app/helpers/system.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/profileEdit.h"
#include "client/engine/shapes.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {
namespace {

// Tests here follow one pattern: serve() prepares the answer, a tap starts the action, frames()
// lets time pass, and then the view, the requests sent and the stored session are checked. An
// answer has to be prepared before the tap that asks for it.
class ProfileEdit : public AppHarness {
protected:
    // The base fixture comes first because the settings used here are its own. The session must be
    // complete before open(), since the editor checks the token when it is shown.
    void SetUp() override {
        AppHarness::SetUp();
        auto& s = settings().session;
        s.setEmailAccount("ola@example.test", "sekret");
        s.setValue("token", std::string("tok"));
        s.setValue("user_id", std::string("7"));
        s.setValue("phone_uuid", std::string("4b1d0c2e-0000-4000-8000-000000000001"));
        // One day ahead on the manual clock, so opening the editor finds a valid token and sends
        // nothing.
        s.setValue("token_expires", static_cast<double>(clock.wall_seconds() + 86400));
        // With analytics on, events reach the fake transport, where events() can find them.
        settings().setValue("global_analytics", true);
        open("phone-small");
    }

    // The editor on `device`, over the lobby's start-up services.
    void open(const std::string& device) {
        // The engine and services must be in place, and the scenes registered, before go_to can
        // open the editor. The tall layout test calls this a second time to start over on another
        // device.
        start(profile(device));
        install_lobby_services(profile(device));
        register_profile_edit(engine->scenes());
        register_lobby(engine->scenes());
        // Blank scenes are enough where a test just checks that the player arrived. The lobby is
        // real, because the deletion test needs it to sign the device in.
        for (const char* id : {kProfileScene, kProfileEditNameScene})
            engine->scenes().register_scene(id, [] { return std::make_unique<BlankScene>(); });
        engine->scenes().go_to(kProfileEditScene);
        frames(50);
        // Sounds from opening the scene are dropped, so tests count from zero.
        audio->clear_calls();
    }

    // Returns the tiles in the panel's order, which the first test ties to the catalogue, or
    // nothing if there is no panel. The nodes belong to the scene, so the pointers must not be
    // kept once it is removed.
    std::vector<engine::Node*> tiles() {
        std::vector<engine::Node*> out;
        auto* panel = find_named(view(), "avatars");
        if (!panel) return out;
        for (const auto& child : static_cast<engine::Group*>(panel)->children())
            if (child->name() == "avatarTile") out.push_back(child.get());
        return out;
    }
    // Taps catalogue entry `number` (from 1).
    void tapTile(std::size_t number) { tapNode(*tiles().at(number - 1)); }
    void tapNamed(std::string_view name) {
        auto* n = find_named(view(), name);
        // A failed ASSERT in a helper leaves the helper but not the test that called it; the
        // missing node is recorded as a failure and the test goes on.
        ASSERT_NE(n, nullptr) << name;
        tapNode(*n);
    }
    bool shows(std::string_view text) { return find_text(view(), text) != nullptr; }
    // The analytics events of that name sent so far, as their bodies.
    std::vector<std::string> events(const std::string& name) const {
        // The name is searched for with its quotes, so an event whose name merely contains it does
        // not match.
        std::vector<std::string> out;
        for (const auto& r : http.requests())
            if (r.request.url.ends_with("/track") && r.request.body.find("\"" + name + "\"") != std::string::npos)
                out.push_back(r.request.body);
        return out;
    }
    // Dereferences the result of find(), so it may be called only while the editor exists.
    ProfileEditScene& scene() { return static_cast<ProfileEditScene&>(*engine->scenes().find(kProfileEditScene)); }
};

TEST_F(ProfileEdit, SixteenCataloguePicturesInFourRowsOfFour) {
    const auto shown = tiles();
    ASSERT_EQ(shown.size(), 16u);
    // Collecting the distinct positions proves the grid: 16 tiles with four different y and four
    // different x values.
    std::set<double> rows, columns;
    const auto catalogue = LegacyAvatar::list();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto b = shown[i]->world_bounds();
        rows.insert(b.y);
        columns.insert(b.x);
        EXPECT_EQ(b.w, 59);
        const auto& fill = static_cast<engine::Shape*>(shown[i])->fill();
        // The image carries a path in front of the catalogue's file name, so just the ending is
        // compared.
        EXPECT_TRUE(fill.image.ends_with(catalogue[i].filename)) << i << " " << fill.image;
    }
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(columns.size(), 4u);
    EXPECT_LT(tiles()[3]->world_bounds().y, tiles()[4]->world_bounds().y) << "the fifth entry starts row two";
}

TEST_F(ProfileEdit, TheShowChecksTheTokenAndARefusalShowsTheDialog) {
    EXPECT_EQ(sent("/api/"), 0) << "a token good for a day needs no request";
    // The editor has to be removed and shown again, because it is the show that checks the token.
    // An expiry of 0 lies in the past, so this time a request goes out.
    engine->scenes().remove(kProfileEditScene);
    settings().session.setValue("token_expires", 0.0);
    serve("/api/simpleauth", 401, nlohmann::json::object());
    engine->scenes().go_to(kProfileEditScene);
    frames(50);
    EXPECT_EQ(sent("/api/simpleauth"), 1);
    EXPECT_TRUE(shows("Wystąpił nieoczekiwany błąd autoryzacji."));
    // A refused token brings up the dialog but does not move the player to another screen.
    EXPECT_EQ(current(), kProfileEditScene);
}

TEST_F(ProfileEdit, ALockedTileShowsOnlyWhatUnlocksIt) {
    // On iOS the Android picture; the astronaut without any mini game played.
    EXPECT_LT(tiles()[0]->alpha(), 1);
    EXPECT_LT(tiles()[10]->alpha(), 1);
    EXPECT_EQ(tiles()[1]->alpha(), 1) << "the iOS picture is free here";
    // Entries count from 1, so 1 and 11 are the tiles at index 0 and 10 checked above.
    for (std::size_t entry : {1u, 11u}) {
        SCOPED_TRACE(entry);
        tapTile(entry);
        EXPECT_TRUE(shows("Obrazek niedostępny"));
        // A locked tile gives a notice with a single button. A yes/no question here would offer an
        // upload that must not happen.
        EXPECT_EQ(count_nodes(view(), "popupYesNo"), 0);
        tapNamed("popupButton");
        // The notice must be gone before the next round, or its text could satisfy that round's
        // check.
        EXPECT_EQ(count_nodes(view(), "popup"), 0);
    }
    EXPECT_EQ(sent("/api/avatar"), 0);
}

TEST_F(ProfileEdit, NoUploadsNothingAndALaterYesUploadsOnlyThatTile) {
    serve("/api/avatar", 200, nlohmann::json::object());
    // A successful upload is followed by a token renewal, so that answer is prepared too.
    serve("/api/renewtoken", 200, {{"AccessToken", "tok2"}, {"NewToken", "jwt2"}, {"ExpireIn", 86400}, {"UserId", 7}});
    tapTile(3);
    EXPECT_TRUE(shows("Czy na pewno chcesz zastąpić swój aktualny obrazek gracza?"));
    tapNamed("popupNo");
    frames(100);
    EXPECT_EQ(sent("/api/avatar"), 0);

    tapTile(4);
    tapNamed("popupYes");
    frames(100);
    ASSERT_EQ(sent("/api/avatar"), 1);
    // Catalogue positions and the numbers in file names differ: entry 4 is 005-woman-ai, and entry
    // 3, declined before, is 003-cat-ai.
    EXPECT_NE(last_body("/api/avatar").find("filename=\"avatars/005-woman-ai.png.txt\""), std::string::npos);
    EXPECT_EQ(last_body("/api/avatar").find("003-cat-ai"), std::string::npos);
    EXPECT_TRUE(shows("Avatar został zmieniony"));
    ASSERT_EQ(events("avatar_change").size(), 1u);
    EXPECT_NE(events("avatar_change")[0].find("avatars/005-woman-ai.png.txt"), std::string::npos);
    EXPECT_EQ(sent("/api/renewtoken"), 1);
    // AccessToken from the renewal replaces "tok", while the account type stays 2, the e-mail
    // account set up at the start.
    EXPECT_EQ(settings().session.getString("token"), "tok2");
    EXPECT_EQ(settings().session.getAccountType(), 2);

    // Nothing is remembered: the next upload needs its own yes.
    tapNamed("popupButton");
    tapTile(5);
    tapNamed("popupNo");
    frames(100);
    // Still the one upload from before: the earlier yes does not carry over to tile 5.
    EXPECT_EQ(sent("/api/avatar"), 1);
}

TEST_F(ProfileEdit, AFailedUploadSaysSoAndRenewsNothing) {
    serve("/api/avatar", 500, nlohmann::json::object());
    tapTile(3);
    tapNamed("popupYes");
    frames(100);
    EXPECT_TRUE(shows("Coś poszło nie tak :/"));
    EXPECT_TRUE(shows("Nie udało się zmienić obrazka."));
    // Renewal and the analytics event both depend on a successful upload, so after a 500 neither
    // may happen and the old token stays.
    EXPECT_EQ(sent("/api/renewtoken"), 0);
    EXPECT_TRUE(events("avatar_change").empty());
    EXPECT_EQ(settings().session.getString("token"), "tok");
}

TEST_F(ProfileEdit, ALockedPictureNeverGoesOutWhateverTheOrderOfTaps) {
    serve("/api/avatar", 200, nlohmann::json::object());
    // A tile that comes while the question for another is open changes nothing.
    tapTile(3);
    // Calling start() directly reaches the flow while the question for entry 3 is still open. This
    // picture is locked here, so taking the call up would show the notice or change what the yes
    // uploads.
    scene().avatar_change().start("avatars/002-android.png.txt", LegacyAvatar::list()[0].requirements);
    EXPECT_FALSE(shows("Obrazek niedostępny"));
    tapNamed("popupYes");
    frames(100);
    ASSERT_EQ(sent("/api/avatar"), 1);
    EXPECT_NE(last_body("/api/avatar").find("003-cat-ai"), std::string::npos);
    tapNamed("popupButton");

    // Values that drop below the requirement before the yes refuse it then.
    settings().miniFour.setValue("mini_four_score_normal", 20.0);
    settings().miniWord.setValue("mini_word_wins", 5.0);
    tapTile(8);
    ASSERT_EQ(count_nodes(view(), "popupYesNo"), 1);
    settings().miniWord.setValue("mini_word_wins", 4.0);
    tapNamed("popupYes");
    frames(100);
    EXPECT_TRUE(shows("Ten obrazek wymaga wyniku 20 w mini grze Cztery Litery oraz znalezienia 5 słów w mini grze "
                      "Znajdź Słowo."));
    // The count is still 1 from the upload of entry 3, so the refused yes sent nothing.
    EXPECT_EQ(sent("/api/avatar"), 1);
}

TEST_F(ProfileEdit, ASlowUploadKeepsTheScreenTurningButTakesNoInput) {
    // The request is left without an answer, which holds the flow in its uploading state.
    serve_hang("/api/avatar");
    tapTile(3);
    tapNamed("popupYes");
    auto* loader = find_node<engine::Group>(view(), "loader");
    ASSERT_NE(loader, nullptr);
    // Kept as a copy, so it can be compared with the dot's place a second later.
    const auto dot_before = loader->children().front()->world_bounds();
    frames(1000);
    EXPECT_NE(loader->children().front()->world_bounds().x, dot_before.x) << "frames keep running";

    // Three ways in are tried during the upload: another tile, the close button and the back key.
    // None may open a question, leave the scene or send a second request.
    tapTile(4);
    tapNamed("close");
    engine->push_back_key(engine::KeyPhase::down);
    engine->push_back_key(engine::KeyPhase::up);
    frames(100);
    EXPECT_EQ(current(), kProfileEditScene);
    EXPECT_EQ(count_nodes(view(), "popupYesNo"), 0);
    EXPECT_EQ(sent("/api/avatar"), 1);

    // Together with the time already passed this goes beyond the upload's time limit, so it ends
    // as a failure and its cover over the screen is taken away.
    frames(kAvatarUploadTimeoutMs);
    EXPECT_TRUE(shows("Nie udało się zmienić obrazka."));
    EXPECT_EQ(find_named(view(), "avatarUpload"), nullptr);
}

TEST_F(ProfileEdit, AnAnswerAfterTheScreenLeftTouchesNothing) {
    serve_hang("/api/avatar");
    tapTile(3);
    tapNamed("popupYes");
    // The scene goes away while its request is still open, so the answer completed below arrives
    // for an editor that no longer exists. It must not renew the token or report a change.
    engine->scenes().remove(kProfileEditScene);
    engine->scenes().go_to(kProfileScene);
    frames(100);
    http.complete(last_id("/api/avatar"), answer(200));
    frames(100);
    EXPECT_EQ(sent("/api/renewtoken"), 0);
    EXPECT_TRUE(events("avatar_change").empty());
    EXPECT_EQ(current(), kProfileScene);
}

TEST_F(ProfileEdit, DeletingTheAccountSignsOutAndTheLobbySignsTheDeviceInAgain) {
    serve("/api/deleteaccount", 200, nlohmann::json::object());
    tapNamed("deleteAccount");
    EXPECT_TRUE(shows("Czy na pewno chcesz usunąć konto? Operacja ta jest nieodwracalna!"));
    tapNamed("popupNo");
    frames(100);
    // Declining leaves everything in place: no request, the same account type and the same screen.
    EXPECT_EQ(sent("/api/deleteaccount"), 0);
    EXPECT_EQ(settings().session.getAccountType(), 2);
    EXPECT_EQ(current(), kProfileEditScene);

    tapNamed("deleteAccount");
    tapNamed("popupYes");
    // Long enough for the answer, the sign-out and the change to the lobby.
    frames(600);
    EXPECT_EQ(sent("/api/deleteaccount"), 1);
    EXPECT_EQ(events("accout_delete").size(), 1u);
    EXPECT_EQ(current(), kLobbyScene);
    auto& s = settings().session;
    EXPECT_EQ(s.getAccountType(), 1);
    // A missing value and an empty one both count as signed out.
    EXPECT_EQ(s.getString("token").value_or(""), "");
    EXPECT_EQ(s.getString("email").value_or(""), "");
    frames(1000);
    EXPECT_EQ(sent("/api/phoneauth"), 1) << "the lobby's panel signs the kept device identifier in";
    // phone_uuid, set in SetUp, outlives the deletion; it is what the lobby sends to sign the
    // device in.
    EXPECT_NE(last_body("/api/phoneauth").find("phone_id=4b1d0c2e-0000-4000-8000-000000000001"), std::string::npos);
}

TEST_F(ProfileEdit, AFailedDeletionKeepsThePlayerSignedInHere) {
    serve("/api/deleteaccount", 500, nlohmann::json::object());
    tapNamed("deleteAccount");
    tapNamed("popupYes");
    frames(100);
    EXPECT_TRUE(shows("Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: 500]"));
    EXPECT_EQ(current(), kProfileEditScene);
    // The session is cleared after the server confirms the deletion, not before, so a failure
    // leaves the player signed in.
    EXPECT_EQ(settings().session.getString("token"), "tok");
}

TEST_F(ProfileEdit, WhileTheDeletionRunsThePlayerCannotLeaveOrDeleteTwice) {
    serve_hang("/api/deleteaccount");
    tapNamed("deleteAccount");
    tapNamed("popupYes");
    frames(100);
    // Taken after the popup taps, so their own sounds do not count against the refused close.
    const int sounds_before = plays("button");
    tapNamed("close");
    engine->push_back_key(engine::KeyPhase::down);
    engine->push_back_key(engine::KeyPhase::up);
    frames(600);
    EXPECT_EQ(current(), kProfileEditScene) << "leaving would drop the answer and keep a deleted account signed in";
    EXPECT_EQ(plays("button"), sounds_before) << "a refused close plays nothing";

    // The answer comes after the attempts to leave and still completes the deletion, with one
    // request in all.
    http.complete(last_id("/api/deleteaccount"), answer(200));
    frames(600);
    EXPECT_EQ(sent("/api/deleteaccount"), 1);
    EXPECT_EQ(current(), kLobbyScene);
    EXPECT_EQ(settings().session.getAccountType(), 1);
}

TEST_F(ProfileEdit, CloseAndBackReturnToTheProfileAndTheButtonToTheNameChange) {
    tapNamed("close");
    frames(600);
    EXPECT_EQ(current(), kProfileScene);
    // Leaving removes the editor, so the next go_to builds a new one.
    EXPECT_EQ(engine->scenes().find(kProfileEditScene), nullptr);

    engine->scenes().go_to(kProfileEditScene);
    frames(50);
    // Without this, the sound of the close tap above would be counted along with that of the back
    // key.
    audio->clear_calls();
    engine->push_back_key(engine::KeyPhase::down);
    engine->push_back_key(engine::KeyPhase::up);
    frames(600);
    EXPECT_EQ(current(), kProfileScene);
    EXPECT_EQ(plays("button"), 1);

    engine->scenes().go_to(kProfileEditScene);
    frames(50);
    tapNamed("changeName");
    EXPECT_EQ(current(), kProfileEditNameScene);
    EXPECT_EQ(engine->scenes().find(kProfileEditScene), nullptr);
}

TEST_F(ProfileEdit, TallLayoutStartsBelowTheHeaderBand) {
    open("phone-notch");
    const ScreenLimits& limits = screen();
    // Stops here if the device does not get the tall layout, since the positions below hold for
    // that layout alone.
    ASSERT_TRUE(is_tall_layout(limits));
    EXPECT_GE(find_named(view(), "title")->world_bounds().y, limits.safeTop + 64);
    EXPECT_NE(find_named(view(), "logo"), nullptr);
    const auto last = find_named(view(), "deleteAccount")->world_bounds();
    // The delete button is the lowest element checked, so its bottom edge shows that the layout
    // still fits above the lower limit.
    EXPECT_LE(last.y + last.h, limits.maxY);
}

}  // namespace
}  // namespace wz::app::testing
