// The analytics service: what the intake of the providers stand-in receives
// (the real program over HTTPS), when nothing is sent, and the tracking
// check with the remembered permission.
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/app/api/legacyAccount.h"
#include "client/app/appServices.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/settings.h"
#include "client/app/startup.h"
#include "client/platform/curl_http_client.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/tracking.h"
#include "common/sha256.h"
#include "tests/server/legacy/legacy_fixture.h"
#include "tests/server/support/providers_stand_in.h"

namespace wz::app {
namespace {

using nlohmann::json;
using platform::TrackingStatus;

constexpr const char* kProjectToken = "3b9e1f0c7a2d4e6f8b1c5a9d0e2f4a6c";

// Callers change single fields for other devices. The version is a parameter because the tracking
// prompt depends on it.
platform::DeviceInfo iphone(const std::string& version = "17.2") {
    platform::DeviceInfo d;
    d.platform = "ios";
    d.os_version = version;
    d.app_version = "3.0.24";
    d.maker = "Apple";
    d.model = "iPhone14,2";
    d.width_pt = 390;
    d.height_pt = 844;
    d.content_scale = 3;  // 1170 x 2532 pixels
    return d;
}

// A fresh settings store per test, in memory.
struct Store {
    // Opening the settings here makes settings() work for as long as the Store lives, so a test
    // creates its Store before any Analytics. prefs is only borrowed; the preferences themselves
    // belong to the services.
    Store() {
        SettingsHome home;
        auto p = std::make_unique<platform::MemoryPreferences>();
        prefs = p.get();
        home.preferences = std::move(p);
        home.credentials = std::make_unique<platform::MemoryCredentialStore>();
        home.owned_clock = std::make_unique<platform::ManualClock>(1'766'000'000);
        services.open_settings(std::move(home));
    }
    AppServices services;
    platform::MemoryPreferences* prefs = nullptr;
};

// A tracking prompt the test answers.
struct Prompt {
    // The answer callback is kept and not called, so a test can act while the prompt is still open
    // and then answer through pending. The returned function holds this object's address, so the
    // Prompt must outlive the tracking object that uses it.
    platform::TrackingPrompt prompt() {
        return [this](std::function<void(bool)> answer) {
            ++shown;
            pending = std::move(answer);
        };
    }
    int shown = 0;
    std::function<void(bool)> pending;
};

class AnalyticsIntake : public wz::test::ProvidersSuite {
protected:
    void SetUp() override {
        ProvidersSuite::SetUp();
        if (HasFatalFailure()) return;
        http_ = std::make_unique<platform::CurlHttpClient>(
            platform::CurlOptions{stand_in().dir().ca_file().string()});
        seen_ = lines().size();
    }

    // No tracking object is set, so nothing asks for permission and events go out straight away
    // unless the stored setting is false. The http pointer is borrowed from the fixture.
    AnalyticsHome home(platform::DeviceInfo device = iphone()) {
        AnalyticsHome h;
        h.http = http_.get();
        h.token = kProjectToken;
        h.base_url = stand_in().base_url();
        h.device = std::move(device);
        h.runtime_build = "sdl-2.26.5";
        return h;
    }

    static std::vector<json> lines() {
        std::ifstream in(stand_in().dir().path() / "analytics.jsonl");
        std::vector<json> out;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(json::parse(line));
        return out;
    }
    // The lines this test added, once `count` of them are there.
    std::vector<json> received(std::size_t count) {
        // Requests move forward only when the client is polled, so waiting and polling share one
        // loop. After 20 s it gives up and returns what there is, which may be fewer than count;
        // callers therefore assert the size before indexing. More than count can come back as
        // well.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<json> all;
        while (std::chrono::steady_clock::now() < until) {
            http_->poll();
            all = lines();
            if (all.size() >= seen_ + count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The min keeps the start inside the list should the file hold fewer lines than at SetUp.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end()};
    }
    // Drives the client until nothing is in flight, then what arrived.
    std::vector<json> received_after_quiet() {
        // Used to show that something was not sent, which no arriving line can signal. 200 rounds
        // of 5 ms give a stray request at least a second to turn up.
        for (int i = 0; i < 200; ++i) {
            http_->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        auto all = lines();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end()};
    }

    std::unique_ptr<platform::CurlHttpClient> http_;
    std::size_t seen_ = 0;
    Store store_;
};

TEST_F(AnalyticsIntake, AppOpenCarriesDeviceIdentityAndSkinProperties) {
    settings().session.updateToken("t", "jwt", 3600, "user-42", std::string("uuid-7"));
    settings().session.setFacebookAccount();
    settings().setValue("global_skin", std::string("dark"));
    Analytics service(home());
    service.logAppOpen();
    auto got = received(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["kind"], "track");
    EXPECT_EQ(got[0]["event"], "app_open");
    const json p = got[0]["properties"];
    EXPECT_EQ(p["$os"], "ios");
    EXPECT_EQ(p["$os_version"], "17.2");
    EXPECT_EQ(p["$app_version_string"], "3.0.24");
    EXPECT_EQ(p["$manufacturer"], "Apple");
    EXPECT_EQ(p["$model"], "iPhone14,2");
    EXPECT_EQ(p["$screen_width"], 1170);
    EXPECT_EQ(p["$screen_height"], 2532);
    // The ratio is scaled to a width of 9 and made whole: 2532 * 9 / 1170 is about 19.48, which
    // gives 9x19.
    EXPECT_EQ(p["$screen_ratio"], "9x19");
    ASSERT_TRUE(p["$screen_dpi"].is_number());
    EXPECT_NEAR(p["$screen_dpi"].get<double>(), 160 * 320.0 / 1170, 1e-9);
    EXPECT_EQ(p[kRuntimeBuildProperty], "sdl-2.26.5");
    EXPECT_EQ(p["$user_id"], "user-42");
    EXPECT_EQ(p["$device_id"], wz::sha256_hex("uuid-7")) << "the device account's credential never leaves as it is";
    // The placeholder distinct id is sent only when neither a user id nor a device id is stored;
    // here both are.
    EXPECT_FALSE(p.contains("$distinct_id"));
    EXPECT_EQ(p["account_type"], "facebook");
    EXPECT_EQ(p["skin_id"], "dark");
}

TEST_F(AnalyticsIntake, IdentityRulesAndEventProperties) {
    Analytics service(home());
    // Nothing stored yet: neither id, the placeholder distinct id, no skin.
    service.logGameEnter("classic");
    settings().session.updateToken("t", "jwt", 3600, "user-1", std::string("uuid-1"));
    // Logging out does not return to the first state. The user_id key stays and so does
    // phone_uuid, so the next event still carries both identifiers and no placeholder.
    settings().session.logout();  // user_id stored empty, phone_uuid kept
    service.logGameEnter("classic", std::string("ABC123"));
    service.logUnhandledError("boom \"quoted\" ż", "at lobby\nat main");
    service.logAvatarChange("avatar_07.png");
    auto got = received(4);
    ASSERT_EQ(got.size(), 4u);
    std::map<std::string, std::vector<json>> by_event;
    // Several requests may be under way at once and the order of arrival is not fixed, so events
    // are looked up by name and not by position.
    for (const auto& g : got) by_event[g["event"]].push_back(g["properties"]);

    ASSERT_EQ(by_event["game_enter"].size(), 2u);
    const json* plain = nullptr;
    const json* priv = nullptr;
    // The conditional picks which of the two pointers is assigned: an event with a game_id goes to
    // priv, the other to plain. A null pointer afterwards means that one kind is missing.
    for (const auto& p : by_event["game_enter"]) (p.contains("game_id") ? priv : plain) = &p;
    ASSERT_TRUE(plain && priv) << "requests may arrive in either order";
    EXPECT_EQ((*plain)["game_mode"], "classic");
    EXPECT_FALSE(plain->contains("$user_id"));
    EXPECT_FALSE(plain->contains("$device_id"));
    EXPECT_EQ((*plain)["$distinct_id"], "no_user_id");
    EXPECT_EQ((*plain)["account_type"], "device");
    EXPECT_FALSE(plain->contains("skin_id"));

    EXPECT_EQ((*priv)["game_mode"], "classic-private");
    EXPECT_EQ((*priv)["game_id"], "ABC123");
    EXPECT_EQ((*priv)["$user_id"], "") << "signed out: sent as an empty string";
    EXPECT_EQ((*priv)["$device_id"], wz::sha256_hex("uuid-1"));
    EXPECT_FALSE(priv->contains("$distinct_id"));

    ASSERT_EQ(by_event["unhandled_error"].size(), 1u);
    EXPECT_EQ(by_event["unhandled_error"][0]["error_message"], "boom \"quoted\" ż");
    EXPECT_EQ(by_event["unhandled_error"][0]["stack_trace"], "at lobby\nat main");
    ASSERT_EQ(by_event["avatar_change"].size(), 1u);
    EXPECT_EQ(by_event["avatar_change"][0]["avatar_file_name"], "avatar_07.png");
}

TEST_F(AnalyticsIntake, AddedPropertiesReplaceGivenOnesOfTheSameName) {
    Analytics service(home());
    // The first three names are ones the service fills in itself, and its values must win. "own"
    // is not among them and has to come through untouched.
    service.logEvent("custom", {{"$os", "forged"}, {"$distinct_id", "forged"}, {"token", "forged"}, {"own", 1}});
    auto got = received(1);
    ASSERT_EQ(got.size(), 1u) << "a forged token would have been refused by the intake";
    EXPECT_EQ(got[0]["properties"]["$os"], "ios");
    EXPECT_EQ(got[0]["properties"]["$distinct_id"], "no_user_id");
    EXPECT_EQ(got[0]["properties"]["own"], 1);
}

TEST_F(AnalyticsIntake, ProfileSetReachesTheEngageIntakeOnlyWithAStoredUser) {
    Analytics service(home());
    // The first call is dropped, not kept for later. If it were sent once a user exists, a second
    // engage line would show up in the check after the quiet period.
    service.updateProfile("Nobody", "a.png");  // no user_id stored: nothing
    settings().session.updateToken("t", "jwt", 3600, "user-9");
    service.updateProfile("Zosia", "avatar_03.png");
    auto got = received(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["kind"], "engage");
    EXPECT_EQ(got[0]["distinct_id"], "user-9");
    EXPECT_EQ(got[0]["set"], (json{{"$name", "Zosia"}, {"$avatar", "avatar_03.png"}}));
    EXPECT_EQ(received_after_quiet().size(), 1u);
}

TEST_F(AnalyticsIntake, StoredFalseSendsNothingUntilAnAuthorisedAnswer) {
    // Stored before the service is created, because it takes its starting state from this setting.
    settings().setValue("global_analytics", false);
    auto prefs = std::make_unique<platform::MemoryPreferences>();
    Prompt prompt;
    platform::RememberedTracking tracking(*prefs, prompt.prompt());
    auto h = home();
    h.tracking = &tracking;
    Analytics service(h);
    EXPECT_FALSE(service.enabled());
    service.logAppOpen();
    service.logSignIn();
    service.updateProfile("x", "y");
    service.checkATT();
    ASSERT_EQ(prompt.shown, 1);
    service.logSignUp();  // still before the answer
    EXPECT_TRUE(received_after_quiet().empty());
    // The answer switches the service on and overwrites the stored false. What was logged before
    // it is lost, not queued: after five earlier calls the intake receives only the one that
    // follows.
    prompt.pending(true);
    EXPECT_TRUE(service.enabled());
    EXPECT_EQ(settings().getBool("global_analytics"), true);
    service.logAccountDelete();
    auto got = received(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["event"], "accout_delete");
}

// A real legacy server beside the stand-in, in its data directory, so one CA
// serves both: what the intake's device identifier is worth there.
class DeviceIdentity : public AnalyticsIntake {
protected:
    static void SetUpTestSuite() {
        AnalyticsIntake::SetUpTestSuite();
        if (HasFatalFailure()) return;
        legacy_ = wz::legacy::testing::LegacyServer::start("100,10,10", json::object(), &stand_in().dir());
    }
    static void TearDownTestSuite() {
        legacy_.reset();
        AnalyticsIntake::TearDownTestSuite();
    }
    void SetUp() override {
        AnalyticsIntake::SetUp();
        if (HasFatalFailure()) return;
        // A server that failed to start leaves a null pointer at suite level; this turns it into a
        // failed test before legacy_ is used.
        ASSERT_NE(legacy_, nullptr) << "the legacy server did not start";
    }

    // The player that a device sign-in with this identifier gets.
    static std::string signs_in_as(const std::string& phone_id) {
        // The server answers 200 for an identifier it does not know as well, so the status cannot
        // tell the two apart. Only the player returned can, and it is given as text to compare
        // with the stored user_id.
        auto http = legacy_->client();
        auto r = http->post_form("/api/phoneauth",
                                 "phone_id=" + phone_id + "&client_id=" + wz::legacy::testing::kClientId);
        EXPECT_EQ(r.status, 200) << r.body;
        auto j = r.json();
        return j.is_object() && j.contains("UserId") ? std::to_string(j["UserId"].get<std::int64_t>()) : "";
    }

    inline static std::unique_ptr<wz::legacy::testing::LegacyServer> legacy_;
};

TEST_F(DeviceIdentity, TheIntakeGetsADigestThatSignsInNobody) {
    Analytics service(home());
    std::vector<ApiEvent> events;
    // The account uses the same http_ as the analytics service, so polling in received() also
    // drives its registration. Its sign-up hook logs the first event, which is why waiting for one
    // line is enough to know that registration has finished.
    auto account = LegacyAccount::create(LegacyAccountOptions{*http_, settings(), legacy_->process().base_url(),
                                                              wz::legacy::testing::kClientId, nullptr, nullptr,
                                                              [&service] { service.logSignUp(); }, nullptr});
    account->setEventListener([&](const ApiEvent& e) { events.push_back(e); });
    account->verifyToken();  // a first start registers the device account
    ASSERT_EQ(received(1).size(), 1u);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].code, 200) << events[0].message.value_or("");
    service.logAppOpen();
    // Counting starts again from seen_, so this list holds the sign-up event as well as the new
    // app_open.
    auto got = received(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["event"], "sign_up");

    const std::string phone = settings().session.getString("phone_uuid").value_or("");
    const std::string player = settings().session.getString("user_id").value_or("");
    ASSERT_FALSE(phone.empty());
    const std::string sent = got[0]["properties"].value("$device_id", "");
    EXPECT_EQ(sent, wz::sha256_hex(phone));
    EXPECT_EQ(got[1]["properties"]["$device_id"], sent) << "every event of the install joins up";

    EXPECT_EQ(signs_in_as(phone), player) << "the stored identifier is the account's credential";
    EXPECT_NE(signs_in_as(sent), player) << "what the intake holds must not sign in as the player";
}

TEST(AnalyticsSwitch, MasterSwitchOffSendsNothing) {
    Store store;
    platform::FakeHttpClient fake;
    AnalyticsHome h;
    h.http = &fake;
    h.master_switch = false;
    h.device = iphone();
    Analytics service(h);
    service.logAppOpen();
    // A user is stored first, since updateProfile() sends nothing without one and the test would
    // then pass whatever the switch says.
    settings().session.updateToken("t", "jwt", 3600, "u");
    service.updateProfile("n", "a");
    EXPECT_TRUE(fake.requests().empty());
}

TEST(AnalyticsRequest, TrackAndEngageRequestShapes) {
    Store store;
    platform::FakeHttpClient fake;
    AnalyticsHome h;
    h.http = &fake;
    h.token = kProjectToken;
    h.base_url = "https://127.0.0.1:9";
    h.device = iphone();
    Analytics service(h);
    service.logSignIn();
    settings().session.updateToken("t", "jwt", 3600, "u");
    service.updateProfile("n", "a");
    // The fake records requests in the order they are made, so index 0 is the sign-in event and
    // index 1 the profile. Both bodies are JSON arrays, even for a single entry.
    ASSERT_EQ(fake.requests().size(), 2u);
    const auto& track = fake.requests()[0].request;
    EXPECT_EQ(track.method, "POST");
    EXPECT_EQ(track.url, "https://127.0.0.1:9/track");
    EXPECT_EQ(platform::header_value(track.headers, "Content-Type"), "application/json");
    auto body = json::parse(track.body);
    ASSERT_TRUE(body.is_array());
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0]["properties"]["token"], kProjectToken);
    const auto& engage = fake.requests()[1].request;
    EXPECT_EQ(engage.url, "https://127.0.0.1:9/engage#profile-set");
    EXPECT_EQ(platform::header_value(engage.headers, "accept"), "text/plain");
    EXPECT_EQ(platform::header_value(engage.headers, "content-type"), "application/json");
    EXPECT_EQ(json::parse(engage.body)[0]["$token"], kProjectToken);
}

TEST(AnalyticsDevice, ScreenRatioAndDpiFollowThePixels) {
    Store store;
    auto d = iphone();
    d.platform = "android";
    d.width_pt = 360;
    d.height_pt = 640;
    d.content_scale = 3;  // 1080 x 1920
    AnalyticsHome h;
    h.device = d;
    Analytics service(h);
    // 1920 * 9 / 1080 is exactly 16. The dpi depends on the width in pixels alone, about 47.4
    // here.
    EXPECT_EQ(service.deviceProperties()["$screen_ratio"], "9x16");
    EXPECT_NEAR(service.deviceProperties()["$screen_dpi"].get<double>(), 160 * 320.0 / 1080, 1e-9);
}

TEST(AnalyticsTracking, CheckAttAsksOnlyWhereARealDeviceCanAnswer) {
    struct Case {
        const char* name;
        std::string platform, version;
        bool simulator;
        bool asks;
    };
    // iOS 14 is the first version that is asked. The android row also has version 14, so it shows
    // that the platform is checked and not just the number.
    const Case cases[] = {
        {"iOS 17", "ios", "17.2", false, true},
        {"iOS 14.0", "ios", "14.0", false, true},
        {"iOS 13", "ios", "13.7", false, false},
        {"simulator", "ios", "17.2", true, false},
        {"android", "android", "14", false, false},
        {"no version", "ios", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        platform::MemoryPreferences prefs;
        Prompt prompt;
        platform::RememberedTracking tracking(prefs, prompt.prompt());
        AnalyticsHome h;
        h.tracking = &tracking;
        h.device = iphone(c.version);
        h.device.platform = c.platform;
        h.device.simulator = c.simulator;
        Analytics service(h);
        service.checkATT();
        EXPECT_EQ(prompt.shown, c.asks ? 1 : 0);
        if (prompt.pending) prompt.pending(false);
        // Each prompt that appears is refused, so the service ends up off exactly where it asked.
        // Elsewhere it stays on and the setting stays unset, which is different from a stored
        // true.
        EXPECT_EQ(service.enabled(), !c.asks);
        EXPECT_EQ(settings().getBool("global_analytics"), c.asks ? std::optional<bool>(false) : std::nullopt)
            << "unchanged where nothing was asked";
    }
}

// A service home that sends to `fake` and asks `tracking` on `device`.
AnalyticsHome tracked_home(platform::FakeHttpClient& fake, platform::Tracking& tracking,
                           platform::DeviceInfo device) {
    AnalyticsHome h;
    h.http = &fake;
    h.tracking = &tracking;
    h.device = std::move(device);
    return h;
}

TEST(AnalyticsTracking, WhereThePromptIsDueNothingGoesOutBeforeAnAnswerAllowsIt) {
    struct Row {
        const char* name;
        const char* profile;
        bool simulator;
        std::optional<bool> stored;
        std::optional<bool> answer;  // none: no prompt is shown
        // Both numbers are totals. A permitted first launch gives 0 and then 1, because the
        // app_open logged before the answer is dropped; a device that is not asked gives 1 and
        // then 2.
        std::size_t sent_before_answer, sent_after_answer;
    };
    const Row rows[] = {
        {"iOS 17 first launch, denied", "phone-notch", false, std::nullopt, false, 0, 0},
        {"iOS 17 first launch, allowed", "phone-notch", false, std::nullopt, true, 0, 1},
        {"iOS 16 first launch, allowed", "phone-small", false, std::nullopt, true, 0, 1},
        {"iOS 17 allowed on an earlier launch", "phone-notch", false, true, true, 1, 2},
        {"iOS 17 denied on an earlier launch", "phone-notch", false, false, false, 0, 0},
        {"iOS simulator", "phone-notch", true, std::nullopt, std::nullopt, 1, 2},
        {"android first launch", "android-tall", false, std::nullopt, std::nullopt, 1, 2},
        {"android, stored false", "android-tall", false, false, std::nullopt, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Store store;
        // This is the app's own setting from an earlier run. The platform's memory is fresh in
        // each row, so the prompt still appears on an iPhone even where a value is stored.
        if (row.stored) settings().setValue("global_analytics", *row.stored);
        platform::FakeHttpClient fake;
        platform::MemoryPreferences platform_prefs;
        Prompt prompt;
        platform::RememberedTracking tracking(platform_prefs, prompt.prompt());
        AnalyticsHome h = tracked_home(fake, tracking, platform::device_profile(row.profile).value());
        h.device.simulator = row.simulator;
        Analytics service(h);
        // Logged before checkATT() on purpose: where a prompt is due, the service must already be
        // holding back when it is created, not only once it has asked.
        service.logAppOpen();
        service.checkATT();
        EXPECT_EQ(fake.requests().size(), row.sent_before_answer);
        ASSERT_EQ(prompt.shown, row.answer ? 1 : 0);
        if (row.answer) prompt.pending(*row.answer);
        service.logSignIn();
        EXPECT_EQ(fake.requests().size(), row.sent_after_answer);
    }
}

TEST(AnalyticsTracking, RememberedAnswerIsNotAskedAgainAndIsStoredOnlyWhenItDiffers) {
    Store store;
    platform::FakeHttpClient fake;
    platform::MemoryPreferences platform_prefs;
    Prompt prompt;
    {
        platform::RememberedTracking tracking(platform_prefs, prompt.prompt());
        Analytics service(tracked_home(fake, tracking, iphone()));
        service.checkATT();
        // The first request is still unanswered, so this call must not open a second prompt.
        service.checkATT();  // the lobby shown again while the prompt is up
        ASSERT_EQ(prompt.shown, 1);
        prompt.pending(false);
        EXPECT_EQ(tracking.status(), TrackingStatus::denied);
        EXPECT_FALSE(service.enabled());
    }
    // The next run: the platform remembers, so no prompt, and the setting already agrees.
    platform::RememberedTracking tracking(platform_prefs, prompt.prompt());
    Analytics service(tracked_home(fake, tracking, iphone()));
    EXPECT_FALSE(service.enabled()) << "started from the stored false";
    service.checkATT();
    EXPECT_EQ(prompt.shown, 1);
    EXPECT_EQ(settings().getBool("global_analytics"), false);
}

TEST(AnalyticsTracking, PresetAnswersWithoutAPrompt) {
    for (auto [option, status] : {std::pair{"allow", TrackingStatus::authorized}, std::pair{"deny", TrackingStatus::denied}}) {
        SCOPED_TRACE(option);
        platform::MemoryPreferences prefs;
        Prompt prompt;
        auto preset = platform::tracking_preset(option);
        ASSERT_TRUE(preset);
        platform::RememberedTracking tracking(prefs, prompt.prompt(), preset);
        std::optional<TrackingStatus> got;
        // With a preset the answer comes inside the call, so got can be checked straight away. An
        // option other than the known ones gives no preset at all.
        tracking.request_authorization([&](TrackingStatus s) { got = s; });
        EXPECT_EQ(got, status);
        EXPECT_EQ(prompt.shown, 0);
    }
    EXPECT_FALSE(platform::tracking_preset("maybe"));
}

TEST(AnalyticsAppWide, WithoutAnInstalledHomeNothingIsSent) {
    Store store;
    // The app-wide service is shared by the tests of this process, so one installed earlier is
    // removed first. The reset at the end is needed too, as the installed home points to the local
    // fake.
    reset_analytics();
    analytics().logAppOpen();  // no client: must not crash or send
    platform::FakeHttpClient fake;
    AnalyticsHome h;
    h.http = &fake;
    h.device = iphone();
    install_analytics(h);
    analytics().logAppOpen();
    EXPECT_EQ(fake.requests().size(), 1u);
    reset_analytics();
}

}  // namespace
}  // namespace wz::app

namespace wz::app {
namespace {

TEST(TrackingOption, AllowOrDenyOnly) {
    auto allow = parse_arguments({"--tracking", "allow"});
    ASSERT_TRUE(allow.ok());
    EXPECT_EQ(allow->tracking, "allow");
    EXPECT_EQ(platform::tracking_preset(*allow->tracking), platform::TrackingStatus::authorized);
    EXPECT_FALSE(parse_arguments({}).value().tracking);
    // The option is refused both without a value and with an unknown one, and the message has to
    // name it so that the user can tell which argument was wrong.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--tracking"},
                                                std::vector<std::string>{"--tracking", "yes"}}) {
        auto parsed = parse_arguments(bad);
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().message.find("--tracking"), std::string::npos) << parsed.error().message;
    }
}

}  // namespace
}  // namespace wz::app
