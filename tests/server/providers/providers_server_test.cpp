// wyrazomat-providers as a program on a free loopback port, with the data
// directory's keys and secrets: what the legacy server and the app see.
#include <fstream>

#include <gtest/gtest.h>

#include "server/core/auth/jwt.h"
#include "server/core/http/forms.h"
#include "server/providers/facebook_tokens.h"
#include "tests/server/support/https_client.h"
#include "tests/server/support/providers_stand_in.h"
#include "tests/server/support/test_data_dir.h"

namespace wz::providers {
namespace {

using nlohmann::json;
using wz::test::HttpResponse;

// The app id, client id and project token that the program must accept with the configuration it
// is started with. They have to agree with that file.
constexpr const char* kAppId = "100000000000001";
constexpr const char* kClientId = "pl.wyrazomat.app.signin";
constexpr const char* kProjectToken = "3b9e1f0c7a2d4e6f8b1c5a9d0e2f4a6c";

// Seconds since the epoch, the unit of the tokens' expiry times.
std::int64_t now_s() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// Starts a separate program with its own data directory for each test, so the analytics file
// begins without lines from other tests. The app secret is read from that directory's owner, which
// lets a test sign tokens itself and spoil just one thing about them. stand_in_ is declared first
// and so outlives the client that talks to it.
class ProvidersServer : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = wz::test::ProvidersStandIn::start(WZ_PROVIDERS_BINARY, WZ_PROVIDERS_CONFIG);
        ASSERT_TRUE(started.ok()) << started.error().message;
        stand_in_ = std::move(started.value());
        http_ = std::make_unique<wz::test::HttpsClient>(stand_in_->base_url(), stand_in_->dir().ca_file().string());
        secret_ = stand_in_->facebook_app_secret();
    }

    // Facebook's form of an app credential: the app id and the app secret joined by a bar, sent as
    // a bearer token.
    wz::test::Headers app_credentials() const { return wz::test::bearer(std::string(kAppId) + "|" + secret_); }
    // Asks what a token is worth. The answer is 200 even for a bad token, and the verdict lies in
    // data, so callers check is_valid and not the status. The token is escaped because it travels
    // in the query.
    json debug(const std::string& token) {
        auto answer = http_->get("/facebook/debug_token?input_token=" + wz::server::url_encode(token), app_credentials());
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json()["data"];
    }
    // Reads the file again on each call, so it shows the state at that moment. A missing file
    // gives an empty list, and a line that is not JSON throws and fails the test.
    std::vector<json> analytics_lines() const {
        std::ifstream in(stand_in_->dir().path() / "analytics.jsonl");
        std::vector<json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    std::unique_ptr<wz::test::ProvidersStandIn> stand_in_;
    std::unique_ptr<wz::test::HttpsClient> http_;
    std::string secret_;
};

TEST_F(ProvidersServer, FacebookLoginGivesTokensThatDebugTokenVouchesFor) {
    auto login = http_->post_form("/facebook/login", "app_id=100000000000001&user=Ala+Kowalska&grant=full");
    ASSERT_EQ(login.status, 200) << login.body;
    auto granted = login.json();
    EXPECT_EQ(granted["granted_permissions"], json({"public_profile", "email"}));
    EXPECT_EQ(granted["declined_permissions"], json::array());
    // The token must live for more than five minutes, which leaves a test or a client time to use
    // it.
    EXPECT_GT(granted["expires_at"].get<std::int64_t>(), now_s() + 300);
    auto again = http_->post_form("/facebook/login", "app_id=100000000000001&user=Ala+Kowalska").json();
    EXPECT_EQ(again["user_id"], granted["user_id"]) << "stable per user, grant full by default";
    // Leaving the user out is allowed and gives a default player, whose name is checked below. An
    // empty user is refused in the next test.
    auto someone = http_->post_form("/facebook/login", "app_id=100000000000001").json();
    EXPECT_NE(someone["user_id"], granted["user_id"]);

    auto data = debug(granted["access_token"]);
    // The whole object is compared, so a missing field and an unexpected one both fail.
    EXPECT_EQ(data, json({{"app_id", kAppId}, {"is_valid", true}, {"expires_at", granted["expires_at"]},
                          {"user_id", granted["user_id"]}, {"scopes", {"public_profile", "email"}}, {"name", "Ala Kowalska"}}));
    EXPECT_EQ(debug(someone["access_token"])["name"], "Gracz Testowy");

    // The login itself succeeds without the profile permission. The refusal shows in the declined
    // list and in the token's scopes, so whoever needs the profile must look there.
    auto partial = http_->post_form("/facebook/login", "app_id=100000000000001&user=Ola&grant=no_profile").json();
    EXPECT_EQ(partial["granted_permissions"], json({"email"}));
    EXPECT_EQ(partial["declined_permissions"], json({"public_profile"}));
    EXPECT_EQ(debug(partial["access_token"])["scopes"], json({"email"}));
    // A cancelled login has this one field and no token.
    EXPECT_EQ(http_->post_form("/facebook/login", "app_id=100000000000001&grant=cancel").json(), json({{"cancelled", true}}));

    // Tokens the stand-in would not have issued, or no longer honours.
    std::string expired = issue_facebook_token({kAppId, "1", "Ala", now_s() - 10, {"public_profile"}}, secret_);
    std::string foreign = issue_facebook_token({"999", "1", "Ala", now_s() + 999, {"public_profile"}}, secret_);
    std::string forged = issue_facebook_token({kAppId, "1", "Ala", now_s() + 999, {"public_profile"}}, "not-the-app-secret!!");
    for (const auto& token : {expired, foreign, forged, std::string("EAAB-garbage")}) {
        auto data = debug(token);
        EXPECT_EQ(data["is_valid"], false) << token;
        // A refused token gives away no user id, so a caller that forgets is_valid has no identity
        // to take.
        EXPECT_FALSE(data.contains("user_id")) << token;
    }
}

TEST_F(ProvidersServer, FacebookRefusesBadAppsCredentialsAndInput) {
    struct Row {
        const char* name;
        std::string body;
    };
    // %G1 is not a hex escape. %C3%28 decodes well, but C3 opens a two-byte character and 28 can't
    // continue it, so the text is not UTF-8. Both must be refused before the name is used.
    const Row logins[] = {{"unknown app", "app_id=123&user=Ala"},
                          {"no app", "user=Ala"},
                          {"unknown grant", "app_id=100000000000001&grant=some"},
                          {"empty name", "app_id=100000000000001&user="},
                          {"bad escape", "app_id=100000000000001&user=%G1"},
                          {"invalid UTF-8", "app_id=100000000000001&user=%C3%28"}};
    for (const auto& row : logins) {
        auto answer = http_->post_form("/facebook/login", row.body);
        EXPECT_EQ(answer.status, 400) << row.name << ": " << answer.body;
        EXPECT_TRUE(answer.json().contains("error")) << row.name;
    }
    // A good token, so that only the app credentials can cause the 401 answers below.
    auto token = http_->post_form("/facebook/login", "app_id=100000000000001").json()["access_token"].get<std::string>();
    const std::string path = "/facebook/debug_token?input_token=" + token;
    const std::pair<const char*, wz::test::Headers> credentials[] = {
        {"none", {}},
        {"wrong secret", wz::test::bearer(std::string(kAppId) + "|wrong")},
        {"wrong app", wz::test::bearer("123|" + secret_)},
        {"no separator", wz::test::bearer(secret_)},
    };
    for (const auto& [name, headers] : credentials) EXPECT_EQ(http_->get(path, headers).status, 401) << name;
    // With good credentials and no token to look at, the request itself is at fault, hence 400 and
    // not 401.
    EXPECT_EQ(http_->get("/facebook/debug_token", app_credentials()).status, 400) << "no input_token";
    // Checked last, after requests that carried the secret in several forms, so each of them has
    // had its chance to reach the output.
    EXPECT_EQ(stand_in_->process().output().find(secret_), std::string::npos) << "the app secret is never logged";
}

// Goes the way a relying server goes: read the kid from the token's header, find that key in the
// published set, and only then verify the signature and the claims.
TEST_F(ProvidersServer, AppleIdentityTokensVerifyWithTheirJwks) {
    auto login = http_->post_form("/apple/login", "client_id=pl.wyrazomat.app.signin&user=Ala&email=ala%40example.com");
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string token = login.json()["identity_token"];
    auto jwks = http_->get("/apple/keys").json();
    ASSERT_EQ(jwks["keys"].size(), 1u);
    EXPECT_EQ(jwks["keys"][0]["kty"], "OKP");
    EXPECT_EQ(jwks["keys"][0]["crv"], "Ed25519");
    EXPECT_EQ(jwks["keys"][0]["alg"], "EdDSA");
    EXPECT_EQ(jwks["keys"][0]["use"], "sig");
    // The header is read before anything is verified, so it may serve to choose the key and for
    // nothing more.
    auto header = wz::server::jwt_peek_header(token);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ((*header)["kid"], jwks["keys"][0]["kid"]);
    auto key = wz::server::PublicKey::from_jwks(jwks, (*header)["kid"].get<std::string>());
    ASSERT_TRUE(key.ok()) << key.error().message;

    // The issuer is a fixed name from the configuration. The program listens on a free port here,
    // so the expected value can't be built from base_url().
    wz::server::JwtExpectations expect{"https://127.0.0.1:8443/apple", kClientId, now_s(), 5};
    auto claims = wz::server::jwt_verify(token, key.value(), expect);
    ASSERT_TRUE(claims.ok()) << claims.error().message;
    // The address was sent with %40, so this also shows that the form was decoded before the claim
    // was written.
    EXPECT_EQ((*claims)["email"], "ala@example.com");
    EXPECT_EQ((*claims)["exp"].get<std::int64_t>() - (*claims)["iat"].get<std::int64_t>(), 600);
    // The token lives for 600 seconds, so a clock moved 700 ahead stands about 100 seconds past
    // its end.
    expect.now_seconds = now_s() + 700;
    EXPECT_FALSE(wz::server::jwt_verify(token, key.value(), expect).ok()) << "ten minutes, then expired";
    // The clock is put back first, so that the audience is the only thing wrong in the next check.
    expect.now_seconds = now_s();
    expect.audience = "another.client";
    EXPECT_FALSE(wz::server::jwt_verify(token, key.value(), expect).ok());

    // This login leaves out the email that the first one sent. The subject must still match, so it
    // may depend on the user but not on the email.
    auto same = http_->post_form("/apple/login", "client_id=pl.wyrazomat.app.signin&user=Ala").json();
    auto other = http_->post_form("/apple/login", "client_id=pl.wyrazomat.app.signin&user=Ola").json();
    // Verifies each token in full before taking its subject, so the comparisons below rest on
    // signed claims.
    auto sub = [&](const json& answer) {
        return wz::server::jwt_verify(answer["identity_token"].get<std::string>(), key.value(),
                                      {"https://127.0.0.1:8443/apple", kClientId, now_s(), 5})
            .value()["sub"];
    };
    EXPECT_EQ(sub(same), (*claims)["sub"]) << "stable per user";
    EXPECT_NE(sub(other), (*claims)["sub"]);

    // A missing client, an unknown client, an email that is not an address, and a user that is
    // present but empty.
    for (const char* body : {"user=Ala", "client_id=someone.else", "client_id=pl.wyrazomat.app.signin&email=nope",
                             "client_id=pl.wyrazomat.app.signin&user="})
        EXPECT_EQ(http_->post_form("/apple/login", body).status, 400) << body;
}

// Each accepted request here holds one entry and so adds one line. The tests below count lines to
// tell what was kept.
TEST_F(ProvidersServer, AnalyticsEventsAreAppendedOneLineEach) {
    json track = json::array({{{"event", "game_enter"},
                               {"properties", {{"token", kProjectToken}, {"game_mode", "royale"}, {"$user_id", "42"}}}}});
    auto answer = http_->post_json("/track", track);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body, "1");
    json engage = json::array({{{"$token", kProjectToken}, {"$distinct_id", "42"}, {"$set", {{"$name", "Ala"}, {"$avatar", "a"}}}}});
    // Sent with a plain text accept header, and answered with a bare 1 like /track.
    auto profile = http_->request("POST", "/engage", engage.dump(),
                                  {{"accept", "text/plain"}, {"content-type", "application/json"}});
    EXPECT_EQ(profile.body, "1");
    // With verbose=1 the same verdict comes as JSON. It is an ordinary event all the same and adds
    // the third line.
    EXPECT_EQ(http_->post_json("/track?verbose=1", track).json(), json({{"status", 1}, {"error", nullptr}}));

    auto lines = analytics_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "track");
    EXPECT_EQ(lines[0]["event"], "game_enter");
    // The project token is taken out of the properties before they are written; the rest stays as
    // sent.
    EXPECT_EQ(lines[0]["properties"], json({{"game_mode", "royale"}, {"$user_id", "42"}}));
    EXPECT_EQ(lines[1]["kind"], "engage");
    EXPECT_EQ(lines[1]["distinct_id"], "42");

    json other = json::array({{{"event", "app_open"}, {"properties", {{"token", "00000000000000000000000000000000"}}}}});
    // Another project's token is answered with 0 in the body, while a body of the wrong shape gets
    // status 400 below. A client has to look at both.
    EXPECT_EQ(http_->post_json("/track", other).body, "0");
    for (const char* body : {"", "nonsense", "{}", "[{\"event\": \"x\"}]"})
        EXPECT_EQ(http_->request("POST", "/track", body, {{"Content-Type", "application/json"}}).status, 400) << body;
    EXPECT_EQ(http_->request("POST", "/engage", "[{}]", {{"Content-Type", "application/json"}}).status, 400);
    // The count is taken after all the refusals, so one stray line from any of them would show.
    EXPECT_EQ(analytics_lines().size(), 3u) << "refused events leave no line";
}

// The program must end by itself with code 2 and not start serving. Port 0 means any free port, so
// in those rows a port already in use can't be the reason. The last address need not belong to the
// machine, since the rule looks at the address as text.
TEST(ProvidersProgram, RefusesToListenBeyondLoopback) {
    auto dir = wz::test::TestDataDir::create();
    ASSERT_TRUE(dir.ok());
    for (const char* listen : {"0.0.0.0:0", "[::]:0", "192.168.7.7:8443"}) {
        auto code = wz::test::run_program({WZ_PROVIDERS_BINARY, "--config", WZ_PROVIDERS_CONFIG, "--data-dir",
                                           dir->path().string(), "--listen", listen});
        ASSERT_TRUE(code.ok());
        EXPECT_EQ(code.value(), 2) << listen;
    }
}

}  // namespace
}  // namespace wz::providers
