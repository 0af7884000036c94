// Facebook and Apple sign-in through a real wyrazomat-providers.
#include "server/core/auth/jwt.h"
#include "tests/server/legacy/legacy_fixture.h"
#include "tests/server/support/providers_stand_in.h"

namespace wz::legacy::testing {
namespace {

using nlohmann::json;

// gtest builds a new fixture for each test, so the tests share no accounts and no process. The
// members go away in reverse order of declaration: the clients first, then the legacy server, and
// last the providers it calls and whose directory it was given. Keep that order when adding
// members.
class ProvidersSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        auto providers = wz::test::ProvidersStandIn::start(WZ_PROVIDERS_BINARY, WZ_SOURCE_DIR "/config/providers.json");
        ASSERT_TRUE(providers.ok()) << providers.error().message;
        // Stored before the legacy server starts, because its start takes both the address and the
        // data directory from this object.
        providers_ = std::move(providers).value();
        legacy_ = LegacyServer::start("100,10,10", {{"providers", {{"baseUrl", providers_->base_url()}}}},
                                      &providers_->dir());
        ASSERT_NE(legacy_, nullptr);
        http_ = legacy_->client();
        sheet_ = std::make_unique<wz::test::HttpsClient>(providers_->base_url(), providers_->dir().ca_file().string());
    }

    // Logs in at the providers directly, as the app's Facebook step would, and returns the token
    // to post to the legacy server. It checks with EXPECT because ASSERT needs a void function; an
    // answer without the field yields an empty string. The name goes into the form as it is, so it
    // must hold no & or % characters.
    std::string facebook_token(const std::string& user, const std::string& grant = "full") {
        auto r = sheet_->post_form("/facebook/login", "app_id=100000000000001&user=" + user + "&grant=" + grant);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().value("access_token", "");
    }

    std::unique_ptr<wz::test::ProvidersStandIn> providers_;
    std::unique_ptr<LegacyServer> legacy_;
    std::unique_ptr<wz::test::HttpsClient> http_, sheet_;
};

TEST_F(ProvidersSignIn, Facebook) {
    auto first = http_->post_form("/api/fbauth", "fb_access_token=" + facebook_token("Jan Kowalski") + "&client_id=" + kClientId);
    ASSERT_EQ(first.status, 200) << first.body;
    // The second login brings a different token for the same person, so equal ids show that the
    // account hangs on the Facebook user and not on the token.
    auto again = http_->post_form("/api/fbauth", "fb_access_token=" + facebook_token("Jan Kowalski") + "&client_id=" + kClientId);
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(first.json()["UserId"], again.json()["UserId"]);
    auto other = http_->post_form("/api/fbauth", "fb_access_token=" + facebook_token("Anna Nowak") + "&client_id=" + kClientId);
    EXPECT_NE(other.json()["UserId"], first.json()["UserId"]);
    Session s{first.json()["AccessToken"], "", 0};
    EXPECT_EQ(http_->get(with_token("/api/user", s)).json()["DisplayName"], "Jan Kowalski");

    EXPECT_EQ(http_->post_form("/api/fbauth", std::string("fb_access_token=forged&client_id=") + kClientId).status, 401);
}

TEST_F(ProvidersSignIn, FacebookUnreachableIsNotAFailedPassword) {
    // Nothing is expected to listen on port 1, so the server's call to the providers fails at the
    // connection. The token is never judged, hence 502 here and not the 401 a forged token gets.
    auto lone = LegacyServer::start("100,10,10", {{"providers", {{"baseUrl", "https://127.0.0.1:1"}}}});
    ASSERT_NE(lone, nullptr);
    auto r = lone->client()->post_form("/api/fbauth", std::string("fb_access_token=abc&client_id=") + kClientId);
    EXPECT_EQ(r.status, 502) << r.body;
}

TEST_F(ProvidersSignIn, AppleTokensAreCheckedFully) {
    auto login = sheet_->post_form("/apple/login", "client_id=pl.wyrazomat.app.signin&user=Ewa&email=ewa@x.pl");
    ASSERT_EQ(login.status, 200) << login.body;
    std::string good = login.json()["identity_token"];
    auto signed_in = http_->post_form("/api/appleauth", "token=" + good + "&client_id=" + kClientId);
    ASSERT_EQ(signed_in.status, 200) << signed_in.body;
    // The same token is posted twice on purpose: a repeat signs in to the same account and does
    // not count as used up.
    auto again = http_->post_form("/api/appleauth", "token=" + good + "&client_id=" + kClientId);
    EXPECT_EQ(again.json()["UserId"], signed_in.json()["UserId"]);

    // Tokens made here with the providers' own key (and kid), each wrong in one way.
    auto key = wz::server::KeyPair::load_pem_file(providers_->dir().path() / "keys" / "apple-signing.pem");
    ASSERT_TRUE(key.ok()) << key.error().message;
    std::string kid = wz::server::jwt_peek_header(good).value()["kid"];
    auto claims = wz::server::jwt_verify(good, key->public_key(), {"", "", wall_ms() / 1000}).value();
    // Works on a copy of the claims, so a change made for one row doesn't leak into the next. The
    // token is signed with the right key and kid, which leaves the changed claim as its only flaw.
    auto with = [&](const char* field, json value) {
        json c = claims;
        c[field] = value;
        return wz::server::jwt_sign(c, key.value(), kid);
    };
    auto stranger = wz::server::KeyPair::generate().value();
    // Header and payload without the signature: h.p.s becomes h.p. The "alg none" row takes this
    // from its first dot, which is .p, puts its own header in front and ends with a dot, giving a
    // token with an empty signature.
    std::string parts_of_good = good.substr(0, good.rfind('.'));
    struct Row {
        const char* name;
        std::string token;
    } rows[] = {
        {"other audience", with("aud", "com.example.other")},
        {"other issuer", with("iss", "https://evil.example/apple")},
        {"expired", with("exp", wall_ms() / 1000 - 3600)},
        {"other key", wz::server::jwt_sign(claims, stranger, kid)},
        {"unknown kid", wz::server::jwt_sign(claims, key.value(), "nope")},
        {"alg none", wz::server::base64url_encode(R"({"alg":"none","kid":")" + kid + "\"}") +
                         parts_of_good.substr(parts_of_good.find('.')) + "."},
        {"truncated", good.substr(0, good.size() - 5)},
    };
    for (const auto& row : rows) {
        auto r = http_->post_form("/api/appleauth", "token=" + row.token + "&client_id=" + kClientId);
        EXPECT_EQ(r.status, 401) << row.name << ": " << r.body;
    }
    // The row maker itself is sound: the same claims re-signed pass.
    EXPECT_EQ(http_->post_form("/api/appleauth", "token=" + with("sub", claims["sub"]) + "&client_id=" + kClientId).status, 200);
}

}  // namespace
}  // namespace wz::legacy::testing
