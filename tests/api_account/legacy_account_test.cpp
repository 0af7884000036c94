// The account client on the fake transport and a manual clock: what it sends,
// what it stores and which one event each operation ends in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/app/api/accountTypes.h"
#include "client/app/api/legacyAccount.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/uuid.h"
#include "client/engine/console.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"

namespace wz::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Drives LegacyAccount without a network or real time. Answers are scripted into a fake transport,
// a manual clock is moved towards or past token expiry, and memory stores let the tests read the
// session back. The usual order is to start an operation, look at the request it recorded at once,
// poll to deliver the answer, then check the event and the session. The fixture gathers events
// from its clients in one list and captures console lines, since failures must be printed there
// without the password. Two free tests cover uuid::create and parse_added.
constexpr std::int64_t kNow = 1'760'000'000;
const std::string kBase = "https://127.0.0.1:9";
const std::string kClient = "c83e1a7f40d92b56e1f07a3c";

// Five groups of 8-4-4-4-12 lower-case hex digits, version 4, variant 8/9/a/b.
bool is_v4_layout(const std::string& id) {
    // Comes first so that the fixed indexes below stay in range; 36 is 32 digits and four dashes.
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        // Refuses a missing dash as well as one in the wrong place.
        if (dash != (c == '-')) return false;
        if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    // Index 14 opens the third group and holds the version; index 19 opens the fourth and holds
    // the variant.
    return id[14] == '4' && std::string("89ab").find(id[19]) != std::string::npos;
}

// Builds a good sign-in answer: the token "fresh" also gives NewToken "jwt-fresh". UserId is a
// number here, while the session keeps it as the text "42". An empty phone leaves PhoneId out
// instead of sending it empty.
std::string auth_body(const std::string& token, double expire_in = 3600, const std::string& phone = "") {
    nlohmann::json j = {{"AccessToken", token}, {"NewToken", "jwt-" + token}, {"ExpireIn", expire_in}, {"UserId", 42}};
    if (!phone.empty()) j["PhoneId"] = phone;
    return j.dump();
}

class AccountTest : public ::testing::Test {
protected:
    AccountTest() {
        previous_sink_ = engine::set_console_sink([this](std::string_view line) { console_.emplace_back(line); });
    }
    // The sink captures this, so it must be replaced before the members are destroyed; the
    // destructor body runs ahead of that.
    ~AccountTest() override { engine::set_console_sink(previous_sink_); }

    // The provider callbacks read the result members when they are called, so a test can change
    // the outcome between two logins of one client. Clients share knowledge of a running account
    // creation only if they are given the same creation object.
    std::unique_ptr<LegacyAccount> make(std::shared_ptr<DeviceAccountCreation> creation = nullptr) {
        auto client = LegacyAccount::create(LegacyAccountOptions{
            http_, settings_, kBase, kClient,
            [this](SignInListener l) {
                ++facebook_logins_;
                l(facebook_result_);
            },
            [this](SignInListener l) { l(apple_result_); }, [this] { ++sign_ups_; }, std::move(creation)});
        client->setEventListener([this](const ApiEvent& e) { events_.push_back(e); });
        return client;
    }
    // Replaces what method+url answers (the fake's own scripts queue answers).
    void script(const std::string& method, const std::string& url, int status, std::string body, int delay = 0) {
        platform::HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        script(method, url, r, delay);
    }
    void script(const std::string& method, const std::string& url, platform::HttpResponse r, int delay = 0) {
        // The key is the method and the full URL, query included. A later script for the same key
        // replaces the earlier one, and one entry can answer several requests.
        answers_[method + " " + url] = platform::FakeHttpClient::Answer{std::move(r), delay};
        http_.set_handler([this](const platform::HttpRequest& q) -> std::optional<platform::FakeHttpClient::Answer> {
            auto it = answers_.find(q.method + " " + q.url);
            if (it == answers_.end()) return std::nullopt;
            return it->second;
        });
    }
    void poll() {
        // Three rounds bring in answers scripted with a delay of 2; the test that uses a delay of
        // 3 calls this twice.
        for (int i = 0; i < 3; ++i) http_.poll();
    }
    // Needs at least one request to have been made.
    const platform::HttpRequest& last_request() const { return http_.requests().back().request; }
    std::string console_text() const {
        std::string out;
        for (auto& l : console_) out += l + "\n";
        return out;
    }
    // Gives the session a device identifier, so that a sign-in uses phoneauth and creates no
    // account. expires_in counts in seconds from the clock's present time.
    void signed_in_as_device(std::int64_t expires_in) {
        settings_.session.setValue("phone_uuid", std::string("0f6b2c1e-7d4a-4b8e-9c3f-000000000001"));
        settings_.session.updateToken("old", "old-jwt", static_cast<double>(expires_in), "42");
    }

    platform::ManualClock clock_{kNow};
    platform::MemoryPreferences prefs_;
    platform::MemoryCredentialStore creds_;
    // Built from the clock and the stores above, which therefore have to be declared first.
    Settings settings_{SettingsBackends{prefs_, creds_, clock_}};
    platform::FakeHttpClient http_;
    std::vector<ApiEvent> events_;
    std::vector<std::string> console_;
    engine::ConsoleSink previous_sink_;
    std::map<std::string, platform::FakeHttpClient::Answer> answers_;
    SignInResult facebook_result_, apple_result_;
    int facebook_logins_ = 0, sign_ups_ = 0;
};

TEST(Uuid, VersionFourLayoutAndNoRepeats) {
    std::set<std::string> seen;
    std::set<char> variants;
    // A variant digit has four equally likely values, so the chance that 2000 identifiers miss one
    // is about 4 times 0.75 to the power of 2000, practically nil.
    for (int i = 0; i < 2000; ++i) {
        std::string id = uuid::create();
        ASSERT_TRUE(is_v4_layout(id)) << id;
        variants.insert(id[19]);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_EQ(variants.size(), 4u);  // all of 8, 9, a, b turn up: the variant bits are not stuck
}

TEST(Added, FirstParenthesisedDigits) {
    // The first pair of parentheses holding nothing but digits counts, read as milliseconds. In
    // "(12a)(5000)x(7000)" the first pair is skipped for its letter and 5000 gives 5.0. A text
    // after the pair is ignored, while a space inside, an empty pair or a missing parenthesis
    // gives no value.
    struct Case {
        std::string text;
        std::optional<double> seconds;
    } cases[] = {
        {"/Date(1700000000123)/", 1700000000.123},
        {"(12a)(5000)x(7000)", 5.0},
        {"Date(1500)+0100", 1.5},
        {"( 1500)", std::nullopt},
        {"()", std::nullopt},
        {"1700000000000", std::nullopt},
        {"(1700000000000", std::nullopt},
        {"", std::nullopt},
    };
    for (auto& c : cases) {
        auto got = parse_added(c.text);
        // Stops on a mismatch, so that below both optionals are known to hold a value.
        ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.seconds) << c.text;
        }
    }
}

TEST_F(AccountTest, VerifyWithTokenFarFromExpiryAnswersAtOnce) {
    // 31 minutes left is enough to answer from the session; the next test has 29 and must sign in
    // again, so together they enclose the limit.
    signed_in_as_device(31 * 60);
    auto client = make();
    client->verifyToken();
    ASSERT_EQ(events_.size(), 1u);  // before verifyToken returned
    EXPECT_FALSE(events_[0].isError);
    EXPECT_EQ(events_[0].code, 200);
    EXPECT_EQ(events_[0].action, "verify");
    EXPECT_EQ(events_[0].accountType, accountTypes::device);
    EXPECT_TRUE(http_.requests().empty());
}

TEST_F(AccountTest, VerifyNearExpirySignsTheDeviceInAgain) {
    signed_in_as_device(29 * 60);
    script("POST", kBase + "/api/phoneauth", 200, auth_body("fresh", 7200));
    auto client = make();
    client->verifyToken();
    // The request leaves during the call, but its event waits for a poll.
    EXPECT_TRUE(events_.empty());
    ASSERT_EQ(http_.requests().size(), 1u);
    EXPECT_EQ(last_request().body, "phone_id=0f6b2c1e-7d4a-4b8e-9c3f-000000000001&client_id=" + kClient);
    EXPECT_EQ(platform::header_value(last_request().headers, "Content-Type"), "application/x-www-form-urlencoded");
    poll();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].code, 200);
    EXPECT_EQ(events_[0].action, "login");
    // The tokens are not handed out in the event; they are read from the session.
    EXPECT_FALSE(events_[0].data.has_value());
    EXPECT_EQ(settings_.session.getString("token"), "fresh");
    EXPECT_EQ(settings_.session.getString("token_jwt"), "jwt-fresh");
    // The expiry is the present time plus ExpireIn. 7200 differs from the helper's default of
    // 3600, so a fixed lifetime would show up.
    EXPECT_EQ(settings_.session.getNumber("token_expires"), kNow + 7200);
    EXPECT_EQ(settings_.session.getString("user_id"), "42");
    // Signing in to an existing account does not count as a sign-up.
    EXPECT_EQ(sign_ups_, 0);
}

// The identifier that stays is the server's PhoneId, or the generated one
// when the answer names none; either way later sign-ins reuse the account.
TEST_F(AccountTest, FreshInstallCreatesOneDeviceAccount) {
    struct Row {
        const char* name;
        std::string answer_phone;  // empty: no PhoneId
    } rows[] = {{"answer without PhoneId", ""}, {"answer with PhoneId", "server-id"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings_.session.logout();
        // logout keeps the identifier, so it is blanked separately; otherwise the second row would
        // sign in to the account of the first.
        settings_.session.setValue("phone_uuid", std::string());
        sign_ups_ = 0;
        // The transport remembers the requests of earlier rows, so the check below compares with
        // this count and not with 1.
        const int created_before = http_.count("POST", kBase + "/api/createphoneaccount");
        script("POST", kBase + "/api/createphoneaccount", 200, auth_body("t1", 3600, row.answer_phone));
        auto client = make();
        client->verifyToken();
        const std::string body = last_request().body;
        const std::string prefix = "phone_id=", suffix = "&client_id=" + kClient;
        // Checked before the text is cut up, since substr throws when it starts past the end. Here
        // the sum is 9 + 36 + 35 = 80.
        ASSERT_EQ(body.size(), prefix.size() + 36 + suffix.size()) << body;
        EXPECT_EQ(body.substr(0, prefix.size()), prefix);
        const std::string generated = body.substr(prefix.size(), 36);
        EXPECT_TRUE(is_v4_layout(generated)) << body;
        EXPECT_EQ(body.substr(prefix.size() + 36), suffix);
        events_.clear();
        poll();
        ASSERT_EQ(events_.size(), 1u);
        EXPECT_EQ(events_[0].action, "register");
        EXPECT_EQ(sign_ups_, 1);
        const std::string kept = row.answer_phone.empty() ? generated : row.answer_phone;
        EXPECT_EQ(settings_.session.getString("phone_uuid"), kept);

        // Expired: the same account signs in again, nothing new is created.
        clock_.advance_ms(3600 * 1000);
        script("POST", kBase + "/api/phoneauth", 200, auth_body("t2"));
        client->verifyToken();
        EXPECT_EQ(last_request().url, kBase + "/api/phoneauth");
        EXPECT_EQ(last_request().body, "phone_id=" + kept + "&client_id=" + kClient);
        poll();
        EXPECT_EQ(http_.count("POST", kBase + "/api/createphoneaccount"), created_before + 1);
        EXPECT_EQ(settings_.session.getString("phone_uuid"), kept) << "a login answer without PhoneId keeps it";
        EXPECT_EQ(settings_.session.getString("token"), "t2");
        EXPECT_EQ(sign_ups_, 1);
    }
}

// Every failure of a sign-in answer: one error or result event, session untouched.
TEST_F(AccountTest, SignInAnswersThatStoreNothing) {
    struct Case {
        const char* name;
        platform::HttpResponse response;
        bool is_error;
        std::string message_prefix;
        std::optional<int> code;
    };
    auto status = [](int s, std::string body) {
        platform::HttpResponse r;
        r.status = s;
        r.body = std::move(body);
        return r;
    };
    platform::HttpResponse refused;
    // A response with error set stands for a transport failure, with no answer from the server at
    // all.
    refused.error = "Connection refused";
    // Types are strict both ways: a number for the token and a text for the expiry are refused,
    // not converted. The 401 row carries a token on purpose, to show that the body of a refusal is
    // not used.
    const Case cases[] = {
        {"network", refused, true, "Network error", std::nullopt},
        {"not json", status(200, "<html>"), true, "Decode failed at ", std::nullopt},
        {"token a number", status(200, R"({"AccessToken":5,"NewToken":"j","ExpireIn":60,"UserId":1})"), true,
         "Decode failed at ", std::nullopt},
        {"no ExpireIn", status(200, R"({"AccessToken":"a","NewToken":"j","UserId":1})"), true, "Decode failed at ",
         std::nullopt},
        {"expiry a text", status(200, R"({"AccessToken":"a","NewToken":"j","ExpireIn":"60","UserId":1})"), true,
         "Decode failed at ", std::nullopt},
        {"array", status(200, "[1,2]"), true, "Decode failed at ", std::nullopt},
        {"rejected", status(401, "{\"AccessToken\":\"never\"}"), false, "", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        console_.clear();
        // With 60 s left verifyToken has to send a request, and the old tokens are in place for
        // the checks at the end.
        signed_in_as_device(60);
        script("POST", kBase + "/api/phoneauth", c.response);
        auto client = make();
        client->verifyToken();
        poll();
        ASSERT_EQ(events_.size(), 1u);
        const ApiEvent& e = events_[0];
        EXPECT_EQ(e.endpoint, "auth");
        EXPECT_EQ(e.isError, c.is_error);
        EXPECT_EQ(e.accountType, accountTypes::device);
        EXPECT_EQ(e.action, "login");
        EXPECT_EQ(e.code, c.code);
        if (c.is_error) {
            ASSERT_TRUE(e.message);
            // rfind from position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(e.message->rfind(c.message_prefix, 0), 0u) << *e.message;
            EXPECT_THAT(console_text(), HasSubstr("ACCOUNT API ERROR\nEndpoint: auth\nAccount type: 1\nAction: login\n"
                                                  "Message: " + *e.message));
        } else {
            // A refusal by the server is an ordinary result and is not printed as an error.
            EXPECT_TRUE(console_.empty());
        }
        EXPECT_EQ(settings_.session.getString("token"), "old");
        EXPECT_EQ(settings_.session.getString("token_jwt"), "old-jwt");
    }
}

TEST_F(AccountTest, EmailSignInEncodesValuesAndStoresCredentialsOnSuccess) {
    script("POST", kBase + "/api/simpleauth", 200, auth_body("e1"));
    auto client = make();
    client->loginEmail("jan+gry@x.pl", "p&ss=ł w");
    // The plus becomes %2B, so that it is not read as a space; ł is two bytes in UTF-8, hence
    // %C5%82; a space is written %20.
    EXPECT_EQ(last_request().body, "email=jan%2Bgry%40x.pl&password=p%26ss%3D%C5%82%20w&client_id=" + kClient);
    poll();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].accountType, accountTypes::email);
    EXPECT_EQ(settings_.session.getAccountType(), accountTypes::email);
    EXPECT_EQ(settings_.session.getString("email"), "jan+gry@x.pl");
    EXPECT_EQ(settings_.session.getString("password"), "p&ss=ł w");

    // Near expiry the stored credentials sign in again.
    clock_.advance_ms(3000 * 1000);
    client->verifyToken();
    EXPECT_EQ(http_.count("POST", kBase + "/api/simpleauth"), 2);
    EXPECT_EQ(last_request().body, "email=jan%2Bgry%40x.pl&password=p%26ss%3D%C5%82%20w&client_id=" + kClient);
}

TEST_F(AccountTest, RegistrationInUseKeepsPendingCredentialsAndNeverPrintsThePassword) {
    script("POST", kBase + "/api/createaccount", 461, "{}");
    auto client = make();
    client->registerEmail("Jan", "jan@x.pl", "tajne-haslo");
    EXPECT_EQ(last_request().body, "username=Jan&email=jan%40x.pl&password=tajne-haslo&client_id=" + kClient);
    poll();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].code, 461);
    EXPECT_EQ(events_[0].action, "register");
    EXPECT_EQ(settings_.session.getAccountType(), accountTypes::device);
    // A refused registration must not leave its address in the session.
    EXPECT_FALSE(settings_.session.getString("email").value_or("").size());

    // A broken answer that echoes the request is printed without the password.
    script("POST", kBase + "/api/simpleauth", 200, "password=tajne-haslo{");
    client->loginEmail("jan@x.pl", "tajne-haslo");
    poll();
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_TRUE(events_[1].isError);
    EXPECT_THAT(console_text(), HasSubstr("ACCOUNT API ERROR"));
    EXPECT_THAT(console_text(), Not(HasSubstr("tajne-haslo")));

    // The pending credentials from the failed attempts are stored by the next good answer.
    script("POST", kBase + "/api/createaccount", 200, auth_body("r1"));
    client->registerEmail("Jan", "jan@x.pl", "tajne-haslo");
    poll();
    EXPECT_EQ(settings_.session.getString("email"), "jan@x.pl");
    EXPECT_EQ(settings_.session.getString("password"), "tajne-haslo");
}

TEST_F(AccountTest, SilentReSignInDoesNotStoreCredentialsAFailedLoginLeftPending) {
    // The session holds one working pair of credentials, and the 60 s set below make verifyToken
    // sign in with it.
    settings_.session.setEmailAccount("good@x.pl", "good-pass");
    settings_.session.updateToken("old", "old-jwt", 60, "42");
    script("POST", kBase + "/api/simpleauth", 401, "{}");
    auto client = make();
    client->loginEmail("typo@x.pl", "wrong");
    poll();
    script("POST", kBase + "/api/simpleauth", 200, auth_body("again"));
    client->verifyToken();
    EXPECT_THAT(last_request().body, HasSubstr("email=good%40x.pl&password=good-pass"));
    poll();
    // The good answer belongs to the stored pair. Were the mistyped pair saved with it, the next
    // silent sign-in would send the wrong address.
    EXPECT_EQ(settings_.session.getString("email"), "good@x.pl");
    EXPECT_EQ(settings_.session.getString("password"), "good-pass");
    EXPECT_EQ(settings_.session.getString("token"), "again");
}

TEST_F(AccountTest, RenewKeepsTypeAndCredentials) {
    settings_.session.setEmailAccount("jan@x.pl", "haslo1");
    settings_.session.updateToken("old", "old-jwt", 600, "42");
    script("POST", kBase + "/api/renewtoken", 200, auth_body("renewed", 9000));
    auto client = make();
    client->renewToken();
    // Renewal sends the present token and no credentials.
    EXPECT_EQ(last_request().body, "access_token=old&client_id=" + kClient);
    poll();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].action, "renew");
    EXPECT_EQ(events_[0].accountType, accountTypes::email);
    EXPECT_EQ(settings_.session.getString("token"), "renewed");
    // The new lifetime replaces the 600 s that were left and is not added to them, which would
    // give 9600.
    EXPECT_EQ(settings_.session.getNumber("token_expires"), kNow + 9000);
    EXPECT_EQ(settings_.session.getAccountType(), accountTypes::email);
    EXPECT_EQ(settings_.session.getString("password"), "haslo1");
}

TEST_F(AccountTest, ProviderResults) {
    auto client = make();

    // A result with the flag set ends in an error event without a message; the default result
    // below, with neither token nor flag, gets the provider's text.
    facebook_result_ = SignInResult{std::nullopt, true};
    client->loginFB();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_TRUE(events_[0].isError);
    EXPECT_FALSE(events_[0].message);
    EXPECT_FALSE(events_[0].response);
    EXPECT_EQ(events_[0].accountType, accountTypes::facebook);

    facebook_result_ = SignInResult{};
    client->loginFB();
    apple_result_ = SignInResult{};
    client->loginApple();
    // There was no poll: the callbacks answer at once, and without a token nothing is sent.
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[1].message, "Facebook login error");
    EXPECT_EQ(events_[2].message, "Apple login error");
    EXPECT_EQ(events_[2].accountType, accountTypes::apple);
    EXPECT_TRUE(http_.requests().empty());

    apple_result_ = SignInResult{std::string("apple&id"), false};
    script("POST", kBase + "/api/appleauth", 200, auth_body("a1"));
    client->loginApple();
    EXPECT_EQ(last_request().body, "token=apple%26id&client_id=" + kClient);
    poll();
    EXPECT_EQ(settings_.session.getAccountType(), accountTypes::apple);
}

TEST_F(AccountTest, FacebookTypeWrittenOnceAndVerifyUsesTheProvider) {
    facebook_result_ = SignInResult{std::string("fb1"), false};
    script("POST", kBase + "/api/fbauth", 200, auth_body("f1"));
    auto client = make();
    client->loginFB();
    EXPECT_EQ(last_request().body, "fb_access_token=fb1&client_id=" + kClient);
    poll();
    EXPECT_EQ(settings_.session.getAccountType(), accountTypes::facebook);

    // Taken after the first sign-in, so writing the account type then does not count. Writing it
    // again would make the difference below 2.
    const int writes = prefs_.write_count();
    clock_.advance_ms(3600 * 1000);
    client->verifyToken();  // expired: the provider again, not the device
    // The provider is asked again within the call, before any request is answered.
    EXPECT_EQ(facebook_logins_, 2);
    poll();
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].accountType, accountTypes::facebook);
    EXPECT_EQ(events_[1].action, "login");
    EXPECT_EQ(prefs_.write_count() - writes, 1);  // the tokens only
}

TEST_F(AccountTest, ProfileBuildsDataAndRejectsWrongTypes) {
    // The ampersand must be encoded as %26 in the URL, or the query would end the token after its
    // first letter.
    settings_.session.updateToken("t&k", "j", 3600, "42");
    nlohmann::json answer = {{"DisplayName", "Jan"}, {"AvatarL", "https://127.0.0.1/a.png"},
                             {"Points", 120},       {"AvgPoints", 12.5},
                             {"Games", 10},         {"Words", 300},
                             {"MaxWords", 44},      {"Added", "/Date(1600000000500)/"},
                             {"Badges", {{{"Name", "b1"}, {"Url", "u1"}}, {{"Name", "b2"}, {"Url", "u2"}}}}};
    const std::string url = kBase + "/api/user?access_token=t%26k";
    script("GET", url, 200, answer.dump());
    auto client = make();
    client->getProfile();
    EXPECT_TRUE(last_request().headers.empty());
    poll();
    ASSERT_EQ(events_.size(), 1u);
    ASSERT_TRUE(events_[0].data);
    const auto& d = *events_[0].data;
    EXPECT_EQ(d["display_name"], "Jan");
    EXPECT_EQ(d["avatar"], "https://127.0.0.1/a.png");
    EXPECT_EQ(d["points"], 120);
    EXPECT_EQ(d["points_avg"], 12.5);
    EXPECT_EQ(d["words_all"], 300);
    EXPECT_EQ(d["words_max"], 44);
    // 1600000000500 ms become seconds with the half second kept.
    EXPECT_DOUBLE_EQ(d["added"].get<double>(), 1600000000.5);
    ASSERT_EQ(d["badges"].size(), 2u);
    EXPECT_EQ(d["badges"][1]["url"], "u2");

    // Each row spoils one field of an otherwise good answer, and the message has to name that
    // field. For a badge with a bad Name it need only begin with Badges.
    struct Bad {
        const char* field;
        nlohmann::json value;
    } bad[] = {{"Points", "120"}, {"Badges", {{{"Name", 3}, {"Url", "u"}}}}, {"Badges", "none"}, {"Added", 5}};
    for (auto& b : bad) {
        nlohmann::json broken = answer;
        broken[b.field] = b.value;
        script("GET", url, 200, broken.dump());
        events_.clear();
        client->getProfile();
        poll();
        ASSERT_EQ(events_.size(), 1u) << b.field;
        EXPECT_TRUE(events_[0].isError) << b.field;
        EXPECT_THAT(events_[0].message.value_or(""), HasSubstr(std::string("Decode failed at ") + b.field));
    }

    // Null is accepted as having no badges, unlike the text "none" above.
    answer["Badges"] = nullptr;
    script("GET", url, 200, answer.dump());
    events_.clear();
    client->getProfile();
    poll();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_TRUE(events_[0].data->at("badges").empty());
}

TEST_F(AccountTest, NameChangeAndDeletionReportCodeOnly) {
    settings_.session.updateToken("tok", "j", 3600, "42");
    // Neither body is JSON, so an attempt to decode one would turn the result into an error.
    script("PUT", kBase + "/api/updateusername?access_token=tok", 463, "not read");
    script("POST", kBase + "/api/deleteaccount?access_token=tok", 200, "not json");
    auto client = make();
    client->updateUsername("Żółw 1");
    // Three letters take two bytes each (%C5%BB, %C3%B3, %C5%82), the w stays as it is and the
    // space is %20.
    EXPECT_EQ(last_request().body, "username=%C5%BB%C3%B3%C5%82w%201");
    client->deleteAccount();
    EXPECT_EQ(last_request().body, "");
    // Both requests are under way at this point and end in one event each, in the order they were
    // sent.
    poll();
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].endpoint, "update_username");
    EXPECT_EQ(events_[0].code, 463);
    EXPECT_EQ(events_[1].endpoint, "delete_account");
    EXPECT_EQ(events_[1].code, 200);
    EXPECT_FALSE(events_[1].isError);
    EXPECT_FALSE(events_[1].data);
}

// Whoever held the client may be gone (a paused panel, a closed screen):
// what the server signed in is stored all the same, only the event is lost.
TEST_F(AccountTest, SignInAnswersForAGoneClientAreStoredWithoutAnEvent) {
    // The delay keeps the answer outstanding while the client is destroyed below.
    script("POST", kBase + "/api/createphoneaccount", 200, auth_body("first", 3600, "server-id"), 2);
    auto client = make();
    client->verifyToken();
    client.reset();
    poll();
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(settings_.session.getString("token"), "first");
    EXPECT_EQ(settings_.session.getString("phone_uuid"), "server-id");
    EXPECT_EQ(sign_ups_, 1);

    script("POST", kBase + "/api/simpleauth", 200, auth_body("mail"), 2);
    auto login = make();
    login->loginEmail("jan@x.pl", "haslo1");
    login.reset();
    poll();
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(settings_.session.getAccountType(), accountTypes::email);
    EXPECT_EQ(settings_.session.getString("email"), "jan@x.pl");
    EXPECT_EQ(settings_.session.getString("password"), "haslo1");
    EXPECT_EQ(settings_.session.getString("token"), "mail");

    // Other answers for a gone client are dropped.
    script("GET", kBase + "/api/user?access_token=mail", 200, "{}");
    auto profile = make();
    profile->getProfile();
    profile.reset();
    poll();
    EXPECT_TRUE(events_.empty());
    // The dropped answer is not reported as an error either.
    EXPECT_TRUE(console_.empty());

    // Ends the email session, so that the sign-in below goes to the device account again.
    settings_.session.logout();
    signed_in_as_device(60);
    script("POST", kBase + "/api/phoneauth", 200, auth_body("late"));
    auto quiet = make();
    // The client lives on here without a listener; as with a destroyed client, the session is
    // still updated.
    quiet->setEventListener(nullptr);
    quiet->verifyToken();
    poll();
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(settings_.session.getString("token"), "late");
}

// A sign-in still on its way when another one replaced the session must not
// put its account's tokens back.
TEST_F(AccountTest, ALateSignInAnswerDoesNotOverwriteAnotherAccount) {
    signed_in_as_device(60);
    // The device asks first, but its delay of 3 against 1 makes its answer come second, after the
    // email account has taken over the session.
    script("POST", kBase + "/api/phoneauth", 200, auth_body("device-late"), 3);
    script("POST", kBase + "/api/simpleauth", 200, auth_body("mail"), 1);
    auto panel = make();
    panel->verifyToken();
    auto login = make();
    login->loginEmail("jan@x.pl", "haslo1");
    poll();
    poll();
    EXPECT_EQ(settings_.session.getAccountType(), accountTypes::email);
    // The late answer was good, yet "device-late" must not appear here.
    EXPECT_EQ(settings_.session.getString("token"), "mail");
    EXPECT_THAT(console_text(), HasSubstr("Sign-in answer not stored"));

    // A renewal that a logout overtook leaves the logged-out session empty.
    script("POST", kBase + "/api/simpleauth", 200, auth_body("renewed"), 2);
    // 4000 s is past the 3600 s lifetime of the email token, so verifyToken has to send a request.
    clock_.advance_ms(4000 * 1000);
    login->verifyToken();
    // Runs while that request is still unanswered, so its answer meets a session it no longer
    // belongs to.
    settings_.session.logout();
    poll();
    poll();
    EXPECT_EQ(settings_.session.getString("token"), "");
}

// A panel paused and resumed before the first creation answered: the new
// client waits for that answer instead of creating a second account.
TEST_F(AccountTest, AClientThatNeedsAnAccountWhileOneIsBeingCreatedWaitsForIt) {
    script("POST", kBase + "/api/createphoneaccount", 200, auth_body("first", 3600, "server-id"), 2);
    // Handed to both clients; through it the second learns that a creation is already running.
    auto creation = std::make_shared<DeviceAccountCreation>();
    auto first = make(creation);
    first->verifyToken();
    first.reset();
    auto second = make(creation);
    second->verifyToken();
    poll();
    EXPECT_EQ(http_.count("POST", kBase + "/api/createphoneaccount"), 1);
    // The one event goes to the second client, which sent nothing itself; the first is gone.
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_FALSE(events_[0].isError);
    EXPECT_EQ(events_[0].action, "register");
    EXPECT_EQ(settings_.session.getString("phone_uuid"), "server-id");
    // One account was created, so one sign-up is counted, although two clients asked.
    EXPECT_EQ(sign_ups_, 1);

    // Once answered, the next need signs the same account in.
    clock_.advance_ms(3600 * 1000);
    script("POST", kBase + "/api/phoneauth", 200, auth_body("again"));
    // The temporary client is gone after this statement, but its request was recorded during the
    // call. The finished creation must not make it wait.
    make(creation)->verifyToken();
    EXPECT_EQ(last_request().url, kBase + "/api/phoneauth");
}

}  // namespace
}  // namespace wz::app
