// A player's whole account life through the real screens, over the real
// HTTPS client against a real wyrazomat-legacy on loopback: registration from
// a fresh device account, a Classic round that the profile then counts,
// signing out and in again, a name change (a taken name first), a new avatar
// that the profile and the ranking show, and the deletion of the account,
// after which the device is back on its own device account.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/app/api/accountTypes.h"
#include "client/app/api/api.h"
#include "client/app/controls/keyValueLabel.h"
#include "client/app/controls/textField.h"
#include "client/app/helpers/image.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/login.h"
#include "client/app/scenes/profile.h"
#include "client/app/scenes/profileEdit.h"
#include "client/app/scenes/profileEditName.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/text_field.h"
#include "tests/rounds/live_round.h"
#include "tests/support/temp_dir.h"

namespace wz::app {
namespace {

using namespace wz::legacy::testing;
using testing::find_named;
using testing::find_node;

const std::string kPassword = "tajne-haslo-1";

std::string file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool is_png(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

class LiveAccount : public testing::LiveRound {
protected:
    // The account screens beside the lobby and the round scenes.
    void connect_screens(LegacyServer& legacy) {
        connect(legacy.dir(), legacy.process().base_url(), "https://127.0.0.1:1/");
        // Avatars come from the server too, so the pictures trust its CA.
        install_remote_images(*network, image_cache.path());
        auto& scenes = engine->scenes();
        register_login(scenes);
        register_profile(scenes);
        register_profile_edit(scenes);
        register_profile_edit_name(scenes);
    }

    std::string session(const char* key) { return settings().session.getString(key).value_or(""); }
    int account_type() { return settings().session.getAccountType(); }

    // Shown on screen: this node and all above it visible and faded in.
    static bool shown(const engine::Node* n) {
        if (!n) return false;
        for (; n; n = n->parent())
            if (!n->visible() || n->alpha() < 0.99) return false;
        return true;
    }
    engine::Node* named(const std::string& name) { return find_named(view(), name); }
    // The scene is current and its cross-fade is over.
    bool settle_on(const std::string& scene, int limit_s = 10) {
        return run_until([&] { return current() == scene && !engine->scenes().transitioning(); }, limit_s);
    }
    // Taps the named node once it is on screen.
    bool tap_named(const std::string& name, int limit_s = 10) {
        if (!run_until([&] { return shown(named(name)); }, limit_s)) return false;
        tap(named(name)->world_bounds().centre());
        return true;
    }
    // Focuses the field by a tap and types into it as the platform's text input does.
    bool type(const std::string& field, const std::string& text) {
        if (!tap_named(field)) return false;
        engine->push_text(text);
        engine->tick();
        return find_named<TextField>(view(), field)->getText() == text;
    }
    // "title / message" of the message dialog once one is open, "" when none came.
    std::string dialog(int limit_s = 15) {
        if (!run_until([&] { return shown(named("popupButton")); }, limit_s)) return "";
        auto& d = *find_node(view(), "popup");
        return *find_named(d, "popupTitle")->text() + " / " + *find_named(d, "popupMessage")->text();
    }

    // From the lobby: the menu's profile button and the screen it leads to.
    bool open_from_lobby(const std::string& scene) {
        return settle_on(kLobbyScene) && tap_named("menu-profile") && settle_on(scene);
    }
    bool open_profile() {
        return open_from_lobby(kProfileScene) && run_until([&] { return shown(named("edit")); }, 15);
    }
    // The statistics row's value, "" when there is no such row.
    std::string stat(const std::string& key) {
        for (const auto& c : static_cast<engine::Group*>(named("statsRows"))->children())
            if (auto* row = dynamic_cast<KeyValueLabel*>(c.get()); row && *row->key_text().text() == key)
                return *row->value_text().text();
        return "";
    }
    std::string shown_name() { return *named("displayName")->text(); }
    // The picture file of the profile's avatar, once it is shown.
    std::string avatar_file() {
        if (!run_until([&] { return shown(find_named(*named("userBox"), "remoteImage")); }, 15)) return "";
        return find_named<engine::Image>(*named("userBox"), "remoteImage")->file();
    }

    bool sign_in(const std::string& email, const std::string& password) {
        return open_from_lobby(kLoginScene) && type("signInEmail", email) && type("signInPassword", password) &&
               tap_named("signInButton");
    }
    // Profile → EDYTUJ → ZMIEŃ SWOJĄ NAZWĘ → the name typed and sent.
    bool ask_for_name(const std::string& name) {
        return open_profile() && tap_named("edit") && settle_on(kProfileEditScene) && tap_named("changeName") &&
               settle_on(kProfileEditNameScene) && type("nameInput", name) && tap_named("change");
    }

    // What the app's own clients answer, for the checks the screens cannot show.
    nlohmann::json profile_data() {
        std::vector<ApiEvent> events;
        auto account = api::getAccountApi();
        account->setEventListener([&](const ApiEvent& e) { events.push_back(e); });
        account->getProfile();
        const ApiEvent e = wait_event(events);
        return e.code == 200 && e.data ? *e.data : nlohmann::json();
    }
    std::vector<ScoreRow> ranking() {
        std::vector<ClassicEvent> events;
        auto classic = api::getClassicApi();
        classic->setEventListener([&](const ClassicEvent& e) { events.push_back(e); });
        classic->getRank();
        const ClassicEvent e = wait_event(events);
        return e.as<ClassicRank>() ? e.as<ClassicRank>()->rows : std::vector<ScoreRow>{};
    }
    const ScoreRow* row_of(const std::vector<ScoreRow>& rows, const std::string& user_id) {
        for (const auto& r : rows)
            if (r.userId == user_id) return &r;
        return nullptr;
    }

    wz::test::TempDir image_cache{"wz-live-avatars"};
};

TEST_F(LiveAccount, RegisterPlaySignOutInRenameNewAvatarAndDelete) {
    // The round is short; "GRAJ TERAZ" still shows while 45 s of it remain.
    auto legacy = LegacyServer::start("20,5,30");
    ASSERT_TRUE(legacy);
    auto http = legacy->client();
    const std::string email = "ala.nowak@example.com";
    ASSERT_EQ(http->post_form("/api/createaccount",
                              "username=Ola%20Kowalska&email=ola@example.com&password=sekret1&client_id=" +
                                  std::string(kClientId))
                  .status,
              200)
        << "the account whose name is taken";
    settings().setValue("global_game_mode", std::string("classic"));
    connect_screens(*legacy);

    // 1. A fresh device account registers an e-mail account.
    ASSERT_TRUE(run_until([&] { return !session("user_id").empty(); }, 20)) << "no device account";
    ASSERT_EQ(account_type(), accountTypes::device);
    const std::string device_user = session("user_id"), device_phone = session("phone_uuid");
    ASSERT_TRUE(open_from_lobby(kLoginScene)) << "the profile button of a device account";
    ASSERT_TRUE(tap_named("tab:register"));
    ASSERT_TRUE(type("registerName", "Ala Nowak"));
    ASSERT_TRUE(type("registerEmail", email));
    ASSERT_TRUE(type("registerPassword", kPassword));
    ASSERT_TRUE(type("registerRepeat", kPassword));
    ASSERT_TRUE(tap_named("registerButton"));
    ASSERT_TRUE(settle_on(kLobbyScene, 20)) << "registration: " << dialog(0);
    ASSERT_EQ(account_type(), accountTypes::email);
    const std::string user_id = session("user_id");

    ASSERT_TRUE(open_profile()) << "profile of a new account";
    EXPECT_EQ(shown_name(), "Ala Nowak");
    EXPECT_EQ(stat("Liczba gier"), "0");
    const std::string default_avatar = avatar_file();
    ASSERT_FALSE(default_avatar.empty()) << "no avatar on the profile";
    ASSERT_TRUE(tap_named("close"));

    // 2. One Classic round, which the profile then counts with the server's points.
    ASSERT_TRUE(settle_on(kLobbyScene));
    wait_for_stage(legacy->clock(), wz::server::kStageGame, 14'000);
    enter_through_the_waiting_room(classic::kGameScene);
    const auto traced = trace_words(6);
    ASSERT_FALSE(traced.words.empty()) << "no word on the board";
    ASSERT_TRUE(run_until([&] { return timer().getCurrrentStage() == classic::Stage::results; }, 40))
        << "no results stage";
    ASSERT_TRUE(tap_named("close")) << "leaving the round";
    const auto rows = ranking();
    const ScoreRow* ranked = row_of(rows, user_id);
    ASSERT_NE(ranked, nullptr) << "the player in the weekly ranking";
    EXPECT_EQ(ranked->points, static_cast<double>(traced.points));
    ASSERT_TRUE(open_profile()) << "profile after the round";
    EXPECT_EQ(stat("Liczba gier"), "1");
    EXPECT_EQ(stat("Liczba punktów"), std::to_string(static_cast<long long>(ranked->points)));
    EXPECT_EQ(stat("Liczba słów"), std::to_string(traced.words.size()));

    // 3. Signing out leaves a device account; the e-mail signs in again.
    ASSERT_TRUE(tap_named("logout"));
    ASSERT_TRUE(tap_named("popupYes"));
    ASSERT_TRUE(settle_on(kLobbyScene)) << "after signing out";
    EXPECT_EQ(account_type(), accountTypes::device);
    ASSERT_TRUE(sign_in(email, kPassword));
    ASSERT_TRUE(settle_on(kLobbyScene, 20)) << "sign-in: " << dialog(0);
    EXPECT_EQ(account_type(), accountTypes::email);
    EXPECT_EQ(session("user_id"), user_id);

    // 4. A taken name is refused and changes nothing; then a free one.
    ASSERT_TRUE(ask_for_name("Ola Kowalska"));
    EXPECT_EQ(dialog(), "Wystąpił błąd / Nazwa jest już zajęta");
    EXPECT_EQ(settings().getNumber("last_username_edit").value_or(0), 0);
    ASSERT_TRUE(tap_named("popupButton"));
    EXPECT_EQ(find_named<TextField>(view(), "nameInput")->getText(), "Ola Kowalska") << "the typed name stays";
    ASSERT_TRUE(tap_named("close"));
    ASSERT_TRUE(settle_on(kProfileScene));
    ASSERT_TRUE(tap_named("close"));
    ASSERT_TRUE(ask_for_name("Żaneta Nowak"));
    ASSERT_TRUE(settle_on(kProfileScene, 20)) << "name change: " << dialog(0);
    ASSERT_TRUE(run_until([&] { return shown(named("edit")); }, 15));
    EXPECT_EQ(shown_name(), "Żaneta Nowak");

    // 5. A catalogue picture becomes the avatar of the profile and the ranking.
    ASSERT_TRUE(tap_named("edit"));
    ASSERT_TRUE(settle_on(kProfileEditScene));
    engine::Node* cat = nullptr;
    for (const auto& c : static_cast<engine::Group*>(named("avatars"))->children())
        if (auto* image = dynamic_cast<engine::Shape*>(c.get());
            image && c->name() == "avatarTile" && image->fill().image.find("003-cat-ai") != std::string::npos)
            cat = c.get();
    ASSERT_NE(cat, nullptr) << "the free cat picture in the editor";
    tap(cat->world_bounds().centre());
    ASSERT_TRUE(tap_named("popupYes"));
    EXPECT_EQ(dialog(20), "Gotowe / Avatar został zmieniony");
    ASSERT_TRUE(tap_named("popupButton"));
    ASSERT_TRUE(tap_named("close"));
    ASSERT_TRUE(settle_on(kProfileScene));
    const std::string new_avatar = avatar_file();
    ASSERT_FALSE(new_avatar.empty()) << "no avatar after the change";
    EXPECT_NE(new_avatar, default_avatar);
    const std::string address = profile_data().value("avatar", "");
    EXPECT_EQ(new_avatar, remote_images().cache_file(address).string()) << address;
    const std::string server = legacy->process().base_url();
    ASSERT_EQ(address.rfind(server + "/avatars/", 0), 0u) << address;
    const auto picture = http->get(address.substr(server.size()));
    ASSERT_EQ(picture.status, 200) << address;
    EXPECT_TRUE(is_png(picture.body));
    EXPECT_EQ(picture.body, file_bytes(new_avatar)) << "the profile shows what the address holds";
    EXPECT_NE(picture.body, file_bytes(default_avatar));
    const auto rows_after = ranking();
    ranked = row_of(rows_after, user_id);
    ASSERT_NE(ranked, nullptr);
    EXPECT_EQ(ranked->avatar, address);

    // 6. The deleted account cannot sign in; the device keeps its identifier,
    // so its own device account signs in again.
    ASSERT_TRUE(tap_named("edit"));
    ASSERT_TRUE(settle_on(kProfileEditScene));
    ASSERT_TRUE(tap_named("deleteAccount"));
    ASSERT_TRUE(tap_named("popupYes"));
    ASSERT_TRUE(settle_on(kLobbyScene, 20)) << "deletion: " << dialog(0);
    ASSERT_TRUE(run_until([&] { return !session("user_id").empty() && session("user_id") != user_id; }, 20))
        << "no device account after the deletion";
    EXPECT_EQ(account_type(), accountTypes::device);
    EXPECT_EQ(session("user_id"), device_user);
    EXPECT_EQ(session("phone_uuid"), device_phone);
    ASSERT_TRUE(sign_in(email, kPassword));
    EXPECT_EQ(dialog(), "Błąd logowania / Podany adres email i hasło nie są poprawne.");
    EXPECT_EQ(current(), kLoginScene);
}

}  // namespace
}  // namespace wz::app
