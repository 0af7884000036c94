// The desktop sign-in facility against the real providers stand-in: what
// the sheet's choices turn into, and tokens the stand-in vouches for.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/app/facebook/api.h"
#include "client/platform/curl_http_client.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/providers_sign_in.h"
#include "server/core/auth/jwt.h"
#include "server/core/http/forms.h"
#include "tests/server/support/https_client.h"
#include "tests/server/support/providers_stand_in.h"

namespace wz::platform {
namespace {

// Used both in the login options and in the credentials of debug(), so the token is looked up
// under the app it was issued for.
constexpr const char* kAppId = "100000000000001";
constexpr const char* kClientId = "pl.wyrazomat.app.signin";

class ProvidersSignInTest : public wz::test::ProvidersSuite {
protected:
    void SetUp() override {
        ProvidersSuite::SetUp();
        if (HasFatalFailure()) return;
        http_ = std::make_unique<CurlHttpClient>(CurlOptions{stand_in().dir().ca_file().string()});
    }

    ProvidersSignInOptions options(bool apple = true) const {
        ProvidersSignInOptions o;
        o.providers_url = stand_in().base_url();
        o.facebook_app_id = kAppId;
        o.apple_client_id = kClientId;
        // The Polish letters here and the '+' in the address show whether the form is encoded
        // properly: a bare '+' would be read back as a space.
        o.user_name = "Zażółć Gęślą";
        o.email = "gracz+test@example.com";
        // False plays a platform where Apple sign-in is not offered.
        o.apple_available = apple;
        return o;
    }

    // The sheet as the player would use it: one fixed choice, recorded.
    SignInSheet choosing(SignInChoice choice) {
        // Answers from inside the call, so a test that needs no network has its result as soon as
        // the login call returns. The lambda holds this and records into shown_, which lets tests
        // check that a sheet was or was not opened.
        return [this, choice](SignInSheetKind kind, std::function<void(SignInChoice)> done) {
            shown_.push_back(kind);
            done(choice);
        };
    }

    template <class Done>
    void wait_for(Done done) {
        // A steady clock keeps the 20-second limit unaffected by changes to the system time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            // Requests move forward only while the client is polled, so sleeping alone would never
            // bring the answer.
            http_->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(done()) << "no answer from the stand-in";
    }

    nlohmann::json debug(const std::string& token) {
        const std::string secret = stand_in().facebook_app_secret();
        wz::test::HttpsClient client(stand_in().base_url(), stand_in().dir().ca_file().string());
        auto answer = client.get("/facebook/debug_token?input_token=" + wz::server::url_encode(token),
                                 wz::test::bearer(std::string(kAppId) + "|" + secret));
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json()["data"];
    }

    std::unique_ptr<CurlHttpClient> http_;
    std::vector<SignInSheetKind> shown_;
};

TEST_F(ProvidersSignInTest, FullGrantGivesAProfileTokenTheStandInVouchesFor) {
    ProvidersSignIn facility(*http_, options(), choosing(SignInChoice::facebook_full));
    std::optional<FacebookLoginEvent> event;
    facility.facebook_login({"public_profile"}, [&](FacebookLoginEvent e) { event = e; });
    // The login needs a real round trip, so the event comes during polling and not inside
    // facebook_login.
    wait_for([&] { return event.has_value(); });
    EXPECT_EQ(*event, FacebookLoginEvent::session);
    EXPECT_EQ(shown_, std::vector<SignInSheetKind>{SignInSheetKind::facebook});
    auto current = facility.facebook_current_token();
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->has_permission("public_profile"));
    auto data = debug(current->token);
    EXPECT_EQ(data["is_valid"], true);
    EXPECT_EQ(data["name"], "Zażółć Gęślą") << "the name survives form encoding";
    // Both sides must agree on the expiry, as the adapter's five-minute check relies on the value
    // the facility keeps.
    EXPECT_EQ(data["expires_at"], current->expires_at);
}

TEST_F(ProvidersSignInTest, GrantWithoutProfileThroughTheAdapterGivesNeitherField) {
    ProvidersSignIn facility(*http_, options(), choosing(SignInChoice::facebook_no_profile));
    ManualClock clock(std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count());
    wz::app::facebook::Api api(facility, clock);
    std::vector<wz::app::SignInResult> results;
    api.login([&](const wz::app::SignInResult& r) { results.push_back(r); });
    wait_for([&] { return !results.empty(); });
    ASSERT_EQ(results.size(), 1u);
    // No token and no cancellation together mean that the login completed without the profile
    // permission.
    EXPECT_FALSE(results[0].token);
    EXPECT_FALSE(results[0].cancelled);
    // The facility keeps the token it was given; refusing it for the lacking permission is the
    // adapter's work.
    ASSERT_TRUE(facility.facebook_current_token());
    EXPECT_FALSE(facility.facebook_current_token()->has_permission("public_profile"));
}

TEST_F(ProvidersSignInTest, CancelOnTheSheetIsACancelledLoginWithoutARequest) {
    // Records requests instead of sending them, so the last check can show that cancelling stays
    // off the network.
    FakeHttpClient fake;
    ProvidersSignIn facility(fake, options(), choosing(SignInChoice::cancel));
    std::vector<FacebookLoginEvent> events;
    facility.facebook_login({"public_profile"}, [&](FacebookLoginEvent e) { events.push_back(e); });
    std::vector<AppleCredential> apple;
    facility.apple_sign_in({"name", "email"}, [&](const AppleCredential& c) { apple.push_back(c); });
    // No poll comes before this: with a cancel both callbacks run inside the login calls.
    EXPECT_EQ(events, std::vector<FacebookLoginEvent>{FacebookLoginEvent::cancelled});
    ASSERT_EQ(apple.size(), 1u);
    EXPECT_TRUE(apple[0].isError);
    EXPECT_TRUE(fake.requests().empty());
}

// Transport errors, error statuses and malformed bodies must all end in one failed event, with no
// exception and no half-read token kept.
TEST_F(ProvidersSignInTest, BadAnswersAreFailedLogins) {
    struct Case {
        const char* name;
        HttpResponse response;
    };
    auto json_answer = [](int status, std::string body) {
        HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        return r;
    };
    // A transport failure is told by the error text; there is no status or body to go by.
    HttpResponse refused;
    refused.error = "Connection refused";
    // The three typed cases each spoil a single field and leave the others well formed, so every
    // field's type has to be checked. The array is valid JSON but not an object, so looking up
    // fields in it must not be taken for granted.
    const Case cases[] = {
        {"transport", refused},
        {"400", json_answer(400, R"({"error":"unknown app_id"})")},
        {"not json", json_answer(200, "<html>")},
        {"token a number", json_answer(200, R"({"access_token":7,"expires_at":1,"granted_permissions":[]})")},
        {"expiry a text", json_answer(200, R"({"access_token":"t","expires_at":"1","granted_permissions":[]})")},
        {"permission not text", json_answer(200, R"({"access_token":"t","expires_at":1,"granted_permissions":[1]})")},
        {"array", json_answer(200, "[]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpClient fake;
        // The handler refers to c and the fake is local to the pass, so each case gets its own
        // answer and nothing queued carries over.
        fake.set_handler([&](const HttpRequest&) { return FakeHttpClient::Answer{c.response, 0}; });
        ProvidersSignIn facility(fake, options(), choosing(SignInChoice::facebook_full));
        std::vector<FacebookLoginEvent> events;
        facility.facebook_login({"public_profile"}, [&](FacebookLoginEvent e) { events.push_back(e); });
        // The login has only queued its request so far; this one poll delivers the answer.
        fake.poll();
        EXPECT_EQ(events, std::vector<FacebookLoginEvent>{FacebookLoginEvent::failed});
        EXPECT_FALSE(facility.facebook_current_token());
    }
}

TEST_F(ProvidersSignInTest, UnknownAppIdAtTheStandInIsAFailedLogin) {
    auto o = options();
    o.facebook_app_id = "999";
    ProvidersSignIn facility(*http_, o, choosing(SignInChoice::facebook_full));
    std::optional<FacebookLoginEvent> event;
    facility.facebook_login({"public_profile"}, [&](FacebookLoginEvent e) { event = e; });
    wait_for([&] { return event.has_value(); });
    EXPECT_EQ(*event, FacebookLoginEvent::failed);
}

TEST_F(ProvidersSignInTest, AppleGivesASignedIdentityTokenForTheClient) {
    ProvidersSignIn facility(*http_, options(), choosing(SignInChoice::apple));
    std::optional<AppleCredential> credential;
    facility.apple_sign_in({"name", "email"}, [&](const AppleCredential& c) { credential = c; });
    wait_for([&] { return credential.has_value(); });
    EXPECT_EQ(shown_, std::vector<SignInSheetKind>{SignInSheetKind::apple});
    ASSERT_FALSE(credential->isError);
    const auto& jwt = credential->identityToken;
    // A signed JWT is header, payload and signature joined by two dots.
    ASSERT_EQ(std::count(jwt.begin(), jwt.end(), '.'), 2) << jwt;
    // Cuts out the part between the dots. In "aaa.bbbb.cc" they stand at 3 and 8, so the cut
    // starts at 4 and takes 8 - 3 - 1 = 4 characters, "bbbb".
    const auto payload = wz::server::base64url_decode(jwt.substr(jwt.find('.') + 1, jwt.rfind('.') - jwt.find('.') - 1));
    ASSERT_TRUE(payload.ok());
    auto claims = nlohmann::json::parse(*payload);
    // The audience ties the token to this client id.
    EXPECT_EQ(claims["aud"], kClientId);
    EXPECT_EQ(claims["email"], "gracz+test@example.com") << "'+' and '@' survive form encoding";
}

TEST_F(ProvidersSignInTest, AppleOutsideIosIsAnErrorWithoutTheSheet) {
    FakeHttpClient fake;
    // The sheet would choose apple if it were shown, so the error can come only from
    // apple_available being false.
    ProvidersSignIn facility(fake, options(false), choosing(SignInChoice::apple));
    std::optional<AppleCredential> credential;
    facility.apple_sign_in({"name", "email"}, [&](const AppleCredential& c) { credential = c; });
    // Checked without polling: the refusal must arrive inside the call.
    ASSERT_TRUE(credential);
    EXPECT_TRUE(credential->isError);
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(fake.requests().empty());
}

}  // namespace
}  // namespace wz::platform
