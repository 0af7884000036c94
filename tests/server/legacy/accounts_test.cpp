// Accounts, sessions, profile, name change, avatars and deletion against a
// real server.

#include <algorithm>
#include <functional>
#include <thread>

#include "server/core/auth/jwt.h"
#include "server/core/storage/sqlite_database.h"
#include "server/legacy/pictures.h"
#include "tests/server/legacy/legacy_fixture.h"
#include "tests/server/legacy/picture_fixtures.h"

namespace wz::legacy::testing {
namespace {

// The tests here send HTTPS requests to one server process that the suite starts once and shares
// through a static pointer, so accounts, names and sign-in locks left by one test are still there
// for the next. They therefore work with new phone ids or with names and addresses tagged by the
// time, and provoke sign-in locks from loopback addresses of their own. SetUp gives a test its
// client; register_email or device_session then makes an account, and its tokens go into the later
// requests.
class AccountsTest : public ::testing::Test {
protected:
    // start() hands over an owning pointer and release() turns it into the raw static one, which
    // TearDownTestSuite deletes. With freeFailures at 2, the third failure is still checked and
    // starts the lock. 60000 ms is long enough for a lock to outlast the test that caused it.
    static void SetUpTestSuite() {
        server_ = LegacyServer::start("100,10,10", {{"signInLimit", {{"freeFailures", 2}, {"firstLockMs", 60000}}}})
                      .release();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a server that did not
        // start is reported here and not dereferenced later.
        ASSERT_NE(server_, nullptr);
        http_ = server_->client();
    }

    // Registers an account and returns its tokens. The values go into the form body without
    // escaping, so a caller must not pass text with "&", "+" or "%" in it. A refusal fails the
    // test but does not stop it: the Session comes back with its fields unset, and a caller that
    // depends on it should check the token.
    Session register_email(const std::string& name, const std::string& email, const std::string& password = "sekret1") {
        auto r = http_->post_form("/api/createaccount", "username=" + name + "&email=" + email + "&password=" +
                                                            password + "&client_id=" + kClientId);
        EXPECT_EQ(r.status, 200) << r.body;
        auto j = r.json();
        Session s;
        // The keys are read after a 200 only: a missing key would read as null, and converting
        // null to a string throws in nlohmann::json.
        if (r.status == 200) {
            s.token = j["AccessToken"];
            s.jwt = j["NewToken"];
            s.user_id = j["UserId"];
        }
        return s;
    }

    static LegacyServer* server_;
    std::unique_ptr<wz::test::HttpsClient> http_;
};
LegacyServer* AccountsTest::server_ = nullptr;

TEST_F(AccountsTest, DeviceAccountKeepsItsPhoneIdAndSignsInAgain) {
    std::string phone = new_phone_id();
    auto created = http_->post_form("/api/createphoneaccount", "phone_id=" + phone + "&client_id=" + kClientId);
    ASSERT_EQ(created.status, 200) << created.body;
    auto c = created.json();
    EXPECT_EQ(c["PhoneId"], phone);
    // 604800 seconds are seven days, 7 x 86400, the same span the exp claim is held to at the end
    // of this test.
    EXPECT_EQ(c["ExpireIn"], 604800);
    EXPECT_EQ(c["AccessToken"].get<std::string>().size(), 64u);

    // The same phone id has to lead back to the same account, with a new access token for the new
    // sign-in.
    auto again = http_->post_form("/api/phoneauth", "phone_id=" + phone + "&client_id=" + kClientId).json();
    EXPECT_EQ(again["UserId"], c["UserId"]);
    EXPECT_EQ(again["PhoneId"], phone);
    EXPECT_NE(again["AccessToken"], c["AccessToken"]);

    // NewToken is what the royale server accepts: EdDSA with the legacy key, its names and expiry.
    auto key = wz::server::PublicKey::load_pem_file(server_->data_dir() / "keys" / "legacy-jwt.pub.pem");
    ASSERT_TRUE(key.ok()) << key.error().message;
    // JWT times are in whole seconds, so the current milliseconds are divided by 1000 before they
    // are compared with the claims.
    wz::server::JwtExpectations expect{"wyrazomat-legacy", "wyrazomat-royale", wall_ms() / 1000};
    auto claims = wz::server::jwt_verify(c["NewToken"].get<std::string>(), key.value(), expect);
    ASSERT_TRUE(claims.ok()) << claims.error().message;
    // The sub claim of a JWT is a string, while UserId is a JSON number, so the number is turned
    // into text first.
    EXPECT_EQ((*claims)["sub"], std::to_string(c["UserId"].get<std::int64_t>()));
    // The token was signed a little before this line runs; 60 seconds of tolerance cover that gap.
    EXPECT_NEAR((*claims)["exp"].get<double>(), wall_ms() / 1000.0 + 604800, 60);
}

// The rows separate three kinds of refusal: 400 for a field that is missing or malformed, 460 for
// a display name that breaks the rules, and 401 for a well-formed request whose token is not
// accepted. In the UTF-8 row, C3 opens a two-byte character but "&" follows it, so the sequence is
// never completed.
TEST_F(AccountsTest, SignInBadInput) {
    struct Row {
        const char* name;
        const char* path;
        std::string body;
        long status;
    } rows[] = {
        {"no client_id", "/api/createphoneaccount", "phone_id=abc", 400},
        {"short client_id", "/api/createphoneaccount", "phone_id=abc&client_id=123", 400},
        {"no phone_id", "/api/phoneauth", std::string("client_id=") + kClientId, 400},
        {"phone_id with markup", "/api/phoneauth", std::string("phone_id=<b>&client_id=") + kClientId, 400},
        {"broken escape", "/api/phoneauth", std::string("phone_id=%zz&client_id=") + kClientId, 400},
        {"invalid utf-8", "/api/simpleauth", std::string("email=\xC3&password=x&client_id=") + kClientId, 400},
        {"no password", "/api/simpleauth", std::string("email=a@b.pl&client_id=") + kClientId, 400},
        {"register bad email", "/api/createaccount",
         std::string("username=Ania&email=nope&password=sekret1&client_id=") + kClientId, 400},
        {"register short password", "/api/createaccount",
         std::string("username=Ania&email=ania@x.pl&password=12345&client_id=") + kClientId, 400},
        {"register bad name", "/api/createaccount",
         std::string("username=a!&email=ania@x.pl&password=sekret1&client_id=") + kClientId, 460},
        {"facebook without token", "/api/fbauth", std::string("client_id=") + kClientId, 400},
        {"apple with garbage", "/api/appleauth", std::string("token=abc&client_id=") + kClientId, 401},
        {"renew unknown token", "/api/renewtoken", std::string("access_token=00&client_id=") + kClientId, 401},
    };
    for (const auto& row : rows) {
        auto r = http_->post_form(row.path, row.body);
        EXPECT_EQ(r.status, row.status) << row.name << ": " << r.body;
        // The status alone is not enough: a refusal also has to carry a JSON body with an "error"
        // member.
        EXPECT_TRUE(r.json().contains("error")) << row.name << ": " << r.body;
    }
}

TEST_F(AccountsTest, EmailRegistrationAndSignIn) {
    // The last six digits of the time in milliseconds, for example 200123 out of 1799017200123.
    // They repeat after 1000 seconds, so names made from them do not meet those of a recent test
    // on the shared server.
    std::string tag = std::to_string(wall_ms() % 1000000);
    std::string email = "Ola" + tag + "@Example.pl";
    Session s = register_email("Ola " + tag, email);
    // The two refusals below mean something only if this first registration went through.
    ASSERT_FALSE(s.token.empty());

    // The address in another letter case is the same address.
    auto used = http_->post_form("/api/createaccount", "username=Inna" + tag + "&email=ola" + tag +
                                                           "@example.pl&password=sekret1&client_id=" + kClientId);
    // The name in this request is new, so 461 can come from the address alone.
    EXPECT_EQ(used.status, 461);
    // Here it is the other way round: the address is new and the name differs from the registered
    // one in letter case only, so 463 is about the name.
    auto taken = http_->post_form("/api/createaccount", "username=OLA%20" + tag + "&email=inna" + tag +
                                                            "@example.pl&password=sekret1&client_id=" + kClientId);
    EXPECT_EQ(taken.status, 463);

    auto good = http_->post_form("/api/simpleauth", "email=" + email + "&password=sekret1&client_id=" + kClientId);
    ASSERT_EQ(good.status, 200) << good.body;
    EXPECT_EQ(good.json()["UserId"], s.user_id);
    // An account made with an address has no phone id, and the answer leaves the key out instead
    // of sending it empty.
    EXPECT_FALSE(good.json().contains("PhoneId"));
}

TEST_F(AccountsTest, RepeatedFailedSignInsAreLimitedAtOnce) {
    // This suite's server allows two free failures, then locks for a minute.
    auto http = server_->client();
    http->set_local_address("127.0.0.9");
    auto attempt = [&] {
        return http->post_form("/api/simpleauth", std::string("email=nobody@x.pl&password=wrong1&client_id=") + kClientId);
    };
    // Two failures are free and the third is still checked, so three attempts get 401 and the
    // fourth gets 429. The address has no account, and the answer is the same 401 as for a wrong
    // password.
    EXPECT_EQ(attempt().status, 401);
    EXPECT_EQ(attempt().status, 401);
    EXPECT_EQ(attempt().status, 401);
    // A steady clock is used because a correction of the wall clock must not change the measured
    // time.
    auto start = std::chrono::steady_clock::now();
    auto locked = attempt();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(locked.status, 429);
    // This has to be fatal, since the next line dereferences the optional.
    ASSERT_TRUE(locked.header("retry-after").has_value());
    // The header holds whole seconds. A 0 would tell the client to retry at once although the lock
    // still runs.
    EXPECT_GE(std::stoi(*locked.header("retry-after")), 1);
    // Answered without hashing or waiting: far below the lock itself.
    EXPECT_LT(took, std::chrono::seconds(5));
}

// Ways around the limit, each from its own loopback addresses at its own
// victim. With two free failures, three wrong guesses are checked at most;
// after them even the victim's right password is refused unchecked.
TEST_F(AccountsTest, SignInLimitHasNoWayAround) {
    std::string tag = std::to_string(wall_ms() % 1000000);
    // An ordinary account whose sign-ins are mixed with the guesses in the first row and which has
    // to stay usable to the end.
    const std::string own = "own" + tag + "@x.pl";
    register_email("Own " + tag, own, "own-pass");
    struct Attempt {
        std::string from, email, password;
    };
    struct Row {
        const char* name;
        std::string victim;
        std::vector<Attempt> attempts;
        bool together;  // all sent at once, each on its own connection
    };
    // The attempts are left empty here and filled by the loops below, which find the rows by
    // index. Reordering the rows means changing those indices too.
    std::vector<Row> rows = {{"own success between guesses", "v1-" + tag + "@x.pl", {}, false},
                             {"sixty guesses at once", "v2-" + tag + "@x.pl", {}, true},
                             {"one guess from each of ten addresses", "v3-" + tag + "@x.pl", {}, false}};
    for (int i = 0; i < 10; ++i) {
        rows[0].attempts.push_back({"127.0.0.11", rows[0].victim, "wrong-pass"});
        rows[0].attempts.push_back({"127.0.0.11", own, "own-pass"});
        rows[2].attempts.push_back({"127.0.0." + std::to_string(20 + i), rows[2].victim, "wrong-pass"});
    }
    for (int i = 0; i < 60; ++i) rows[1].attempts.push_back({"127.0.0.12", rows[1].victim, "wrong-pass"});

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // The victim is registered through http_, from the default address, so the addresses used
        // for guessing start with nothing counted against them.
        register_email("Victim" + std::to_string(r) + tag, row.victim, "victim-pass");
        // Sized before any thread starts. Each attempt writes its own element and the vector never
        // grows, so no lock is needed.
        std::vector<long> statuses(row.attempts.size());
        // Makes a new client for each attempt, so threads share no connection and the source
        // address can differ from one attempt to the next.
        auto send = [&](std::size_t i) {
            auto http = server_->client();
            http->set_local_address(row.attempts[i].from);
            statuses[i] = http->post_form("/api/simpleauth", "email=" + row.attempts[i].email + "&password=" +
                                                                 row.attempts[i].password + "&client_id=" + kClientId)
                              .status;
        };
        if (row.together) {
            std::vector<std::thread> threads;
            for (std::size_t i = 0; i < row.attempts.size(); ++i) threads.emplace_back(send, i);
            // The threads hold references to row and statuses, so they must be joined before the
            // results are read and before the loop moves on.
            for (auto& t : threads) t.join();
        } else {
            for (std::size_t i = 0; i < row.attempts.size(); ++i) send(i);
        }
        // Counts only the guesses at the victim, which leaves out the own sign-ins of row 0. A 401
        // means the password was checked, a 429 that it was not: 3 and 7 for ten guesses, 3 and 57
        // for sixty.
        int checked = 0, refused = 0;
        for (std::size_t i = 0; i < row.attempts.size(); ++i) {
            if (row.attempts[i].email != row.victim) continue;
            checked += statuses[i] == 401;
            refused += statuses[i] == 429;
        }
        // Exactly three, also when sixty arrive together. A server that counted a failure only
        // after checking the password could let several more through in that row.
        EXPECT_EQ(checked, 3) << row.name;
        // Any status other than 401 and 429, such as a 500, would leave this sum short of the
        // number of guesses.
        EXPECT_EQ(checked + refused, std::count_if(row.attempts.begin(), row.attempts.end(),
                                                   [&](const Attempt& a) { return a.email == row.victim; }))
            << row.name << ": every other guess is refused";
        auto http = server_->client();
        http->set_local_address("127.0.0." + std::to_string(40 + r));
        EXPECT_EQ(http->post_form("/api/simpleauth", "email=" + row.victim + "&password=victim-pass&client_id=" + kClientId)
                      .status,
                  429)
            << row.name << ": the account itself is locked";
    }
    // A fresh address again: if the own account had been locked along with the victims, this
    // sign-in would get 429.
    auto http = server_->client();
    http->set_local_address("127.0.0.50");
    EXPECT_EQ(http->post_form("/api/simpleauth", "email=" + own + "&password=own-pass&client_id=" + kClientId).status, 200)
        << "the attacker's own account is not locked by the guesses at others";
}

TEST_F(AccountsTest, RenewalGivesNewTokensAndKeepsTheOldOneBriefly) {
    Session s = device_session(*http_);
    auto renewed = http_->post_form("/api/renewtoken", "access_token=" + s.token + "&client_id=" + kClientId);
    ASSERT_EQ(renewed.status, 200) << renewed.body;
    auto j = renewed.json();
    EXPECT_EQ(j["UserId"], s.user_id);
    EXPECT_NE(j["AccessToken"], s.token);
    Session fresh{j["AccessToken"], j["NewToken"], s.user_id};
    EXPECT_EQ(http_->get(with_token("/api/user", fresh)).status, 200);
    // Requests already under way with the old token must not fail because of the renewal. When the
    // old token does end is not tested here.
    EXPECT_EQ(http_->get(with_token("/api/user", s)).status, 200);
}

// Each endpoint is asked without a token, with an empty one and with an unknown one. The body is
// empty too, yet the answer must be 401 and not the 460 or 400 that the name and avatar endpoints
// give for a bad body, so the token has to be checked before the body.
TEST_F(AccountsTest, EveryTokenEndpointRefusesMissingAndUnknownTokens) {
    struct Row {
        const char* method;
        const char* path;
    } rows[] = {{"GET", "/api/user"},       {"PUT", "/api/updateusername"}, {"POST", "/api/deleteaccount"},
                {"POST", "/api/avatar"},    {"GET", "/api/status"},         {"GET", "/api/board"},
                {"POST", "/api/answers"},   {"GET", "/api/results"},        {"GET", "/api/weekrank"}};
    for (const auto& row : rows) {
        for (std::string query : {"", "?access_token=", "?access_token=deadbeef"}) {
            auto r = http_->request(row.method, std::string(row.path) + query, "",
                                    {{"Content-Type", "application/x-www-form-urlencoded"}});
            EXPECT_EQ(r.status, 401) << row.method << " " << row.path << query;
        }
    }
}

TEST_F(AccountsTest, ProfileOfANewPlayer) {
    Session s = device_session(*http_);
    auto r = http_->get(with_token("/api/user", s));
    ASSERT_EQ(r.status, 200) << r.body;
    auto p = r.json();
    std::string name = p["DisplayName"];
    // rfind with position 0 tests for a prefix: it can match at the very start only and gives npos
    // otherwise, without searching the rest of the name.
    EXPECT_EQ(name.rfind("Gracz ", 0), 0u) << name;
    // "Gracz " takes 6 bytes, so 6 more follow it.
    EXPECT_EQ(name.size(), 12u) << name;
    EXPECT_EQ(p["Points"], 0);
    EXPECT_EQ(p["Games"], 0);
    EXPECT_EQ(p["AvgPoints"], 0.0);
    EXPECT_TRUE(p["Badges"].is_array() && p["Badges"].empty());
    std::string added = p["Added"];
    // Added is text with a time in milliseconds between parentheses. For "x(1799)" open is 1 and
    // close is 6, so the 4 characters from position 2 are taken. The check that close is greater
    // than open + 1 refuses an empty pair.
    auto open = added.find('('), close = added.find(')');
    ASSERT_TRUE(open != std::string::npos && close > open + 1) << added;
    EXPECT_NEAR(std::stod(added.substr(open + 1, close - open - 1)), static_cast<double>(wall_ms()), 60000);
    // The default avatar is served where the profile says.
    std::string avatar = p["AvatarL"];
    const std::string server = server_->process().base_url();
    // The client is given a path, so the server's address is cut off the URL below. The prefix
    // must be certain first, or substr would cut at the wrong place or throw.
    ASSERT_EQ(avatar.rfind(server + "/avatars/", 0), 0u) << avatar;
    auto picture = http_->get(avatar.substr(server.size()));
    EXPECT_EQ(picture.status, 200);
    EXPECT_TRUE(decode_picture(picture.body).ok());
}

TEST_F(AccountsTest, NameChange) {
    std::string tag = std::to_string(wall_ms() % 1000000);
    // Holds the name that the "taken in another case" row collides with. The account is not used
    // for anything else.
    Session holder = register_email("Zosia" + tag, "zosia" + tag + "@x.pl");
    Session s = device_session(*http_);
    // Sends the body as written, so a row can carry escapes such as %01 for a control character or
    // %20 for a space at the edge.
    auto put = [&](const std::string& body) {
        return http_->request("PUT", with_token("/api/updateusername", s), body,
                              {{"Content-Type", "application/x-www-form-urlencoded"}});
    };
    struct Row {
        const char* name;
        std::string body;
        long status;
    } rows[] = {
        {"too short", "username=ab", 460},
        {"too long", "username=" + std::string(31, 'x'), 460},
        {"punctuation", "username=ala!", 460},
        {"control character", "username=ala%01kot", 460},
        {"missing field", "name=ala", 460},
        {"taken in another case", "username=ZOSIA" + tag, 463},
        {"polish name, trimmed", "username=%20Żaneta " + tag + "%20", 200},
        {"case change of one's own name", "username=ŻANETA " + tag, 200},
    };
    // The rows run in order on one account: the last one changes only the letter case of the name
    // that the row before it has set.
    for (const auto& row : rows) EXPECT_EQ(put(row.body).status, row.status) << row.name;
    // The name is shown with the letter case the player last gave it, even though names are
    // compared without regard to case.
    EXPECT_EQ(http_->get(with_token("/api/user", s)).json()["DisplayName"], "ŻANETA " + tag);
}

TEST_F(AccountsTest, AvatarUploadBecomesTheProfilePicture) {
    Session s = device_session(*http_);
    Rgba img;
    img.width = kAvatarSide;
    // Half as high as it is wide, so the upload is not square. The width must still be kAvatarSide
    // when the stored picture is decoded below.
    img.height = kAvatarSide / 2;
    // Four bytes per pixel, each 200. The cast comes first so that the product is computed in
    // size_t.
    img.pixels.assign(static_cast<std::size_t>(img.width) * img.height * 4, 200);
    std::string png = encode_png(img).value();
    auto up = http_->post_multipart(with_token("/api/avatar", s),
                                    {{"avatar", "avatars/003-cat-ai.png.txt", "image/png", png}});
    ASSERT_EQ(up.status, 200) << up.body;
    std::string url = http_->get(with_token("/api/user", s)).json()["AvatarL"];
    // The address in the upload's answer and the one in the profile must be the same, so the app
    // can show the picture without reading the profile again.
    EXPECT_EQ(url, up.json()["AvatarL"]);
    auto stored = http_->get(url.substr(server_->process().base_url().size()));
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(stored.header("content-type").value_or(""), "image/png");
    auto decoded = decode_picture(stored.body);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->width, kAvatarSide);

    // The app's own bytes: its boundary, the resource path as file name, no CRLF after the end.
    std::string boundary = "----Boundary" + std::to_string(wall_ms() / 1000);
    // Written out by hand because the exact bytes matter: an empty line between the part's headers
    // and the picture, a CRLF before the closing delimiter, and nothing behind it.
    std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"" +
                       "avatars/ai/008-panda.png.txt\"\r\nContent-Type: image/png\r\n\r\n" + png + "\r\n--" +
                       boundary + "--";
    auto raw = http_->request("POST", with_token("/api/avatar", s), body,
                              {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
    EXPECT_EQ(raw.status, 200) << raw.body;
    // These are the bytes of the first upload once more, yet the address must be a new one, so it
    // cannot depend on the picture alone.
    EXPECT_NE(http_->get(with_token("/api/user", s)).json()["AvatarL"], url);

    // Both 413 rows are about size. The first sends 3 << 20 = 3145728 bytes that are no picture
    // and still gets 413, not the 400 of the short non-picture, so the length is judged first. The
    // second is a small file that is one pixel over kAvatarSide. The truncated PNG keeps its first
    // 50 bytes: the signature and header chunk take 33, so the header is whole and the image data
    // is cut.
    struct Row {
        const char* name;
        std::vector<wz::test::MultipartField> fields;
        long status;
    } rows[] = {
        {"not a picture", {{"avatar", "a.png", "image/png", "GIF89a not really"}}, 400},
        {"truncated png", {{"avatar", "a.png", "image/png", png.substr(0, 50)}}, 400},
        {"wrong field", {{"picture", "a.png", "image/png", png}}, 400},
        {"too large", {{"avatar", "a.png", "image/png", std::string(3 << 20, 'x')}}, 413},
        {"larger than the catalogue's pictures",
         {{"avatar", "a.png", "image/png", flat_grey_png(kAvatarSide + 1, 8)}},
         413},
    };
    for (const auto& row : rows)
        EXPECT_EQ(http_->post_multipart(with_token("/api/avatar", s), row.fields).status, row.status) << row.name;
    // A plain form post to the avatar endpoint is a malformed request, so it gets 400 even with a
    // valid token.
    EXPECT_EQ(http_->post_form(with_token("/api/avatar", s), "avatar=x").status, 400);
    // A path that climbs out of the avatar folder gets the same 404 as a picture that does not
    // exist.
    EXPECT_EQ(http_->get("/avatars/../legacy.db").status, 404);
    EXPECT_EQ(http_->get("/avatars/0123.png").status, 404);
}

// Many connections of one account sending small pictures that decode to
// 64 MB each: refused from their headers, while sign-ins go on answering.
TEST_F(AccountsTest, PictureFloodLeavesSignInAnswering) {
    Session s = device_session(*http_);
    // 4096 x 4096 pixels of four bytes are 67108864 bytes once decoded, while the flat colour
    // compresses to a small file.
    const std::string bomb = flat_grey_png(4096, 4096);
    const std::string fine = flat_grey_png(kAvatarSide, kAvatarSide);
    auto upload = [&](wz::test::HttpsClient& http, const std::string& picture) {
        return http.post_multipart(with_token("/api/avatar", s), {{"avatar", "a.png", "image/png", picture}}).status;
    };
    // Six threads send four uploads each while this thread makes six new device accounts. Returns
    // the 24 upload statuses; the sign-in statuses are checked inside.
    auto flood = [&](const std::string& picture) {
        // All six inner vectors exist before the first thread starts, so their addresses stay
        // valid and each thread appends to its own.
        std::vector<std::vector<long>> statuses(6);
        std::vector<std::thread> senders;
        for (auto& mine : statuses) {
            senders.emplace_back([&, mine = &mine] {
                auto http = server_->client();
                for (int i = 0; i < 4; ++i) mine->push_back(upload(*http, picture));
            });
        }
        std::vector<long> sign_ins;
        for (int i = 0; i < 6; ++i) {
            sign_ins.push_back(
                http_->post_form("/api/createphoneaccount", "phone_id=" + new_phone_id() + "&client_id=" + kClientId)
                    .status);
        }
        // The threads use picture and statuses by reference, so they are joined before anything is
        // read or returned.
        for (auto& t : senders) t.join();
        for (long status : sign_ins) EXPECT_EQ(status, 200);
        std::vector<long> all;
        for (const auto& mine : statuses) all.insert(all.end(), mine.begin(), mine.end());
        return all;
    };

    // Not one of the 24 may be 200 or 429: the size alone decides, however many uploads arrive
    // together.
    for (long status : flood(bomb)) EXPECT_EQ(status, 413);
    // Pictures that fit: one of the account's uploads runs at a time, the
    // others meanwhile get 429, and the slot is free again afterwards.
    auto fitting = flood(fine);
    for (long status : fitting) EXPECT_TRUE(status == 200 || status == 429) << status;
    // Without this check a server that answered 429 to the whole flood would pass.
    EXPECT_NE(std::count(fitting.begin(), fitting.end(), 200L), 0);
    // A slot that was not given back after the flood would turn this single upload into a 429.
    EXPECT_EQ(upload(*http_, fine), 200);
}

TEST_F(AccountsTest, DeletionEndsTheSessionsAndFreesTheName) {
    std::string tag = std::to_string(wall_ms() % 1000000);
    Session s = register_email("Kuba" + tag, "kuba" + tag + "@x.pl");
    auto renewed = http_->post_form("/api/renewtoken", "access_token=" + s.token + "&client_id=" + kClientId).json();
    // The first token still works after the renewal, so the 401 below is the effect of the
    // deletion.
    ASSERT_EQ(http_->get(with_token("/api/user", s)).status, 200);
    auto del = http_->post_form(with_token("/api/deleteaccount", s), "");
    ASSERT_EQ(del.status, 200) << del.body;
    EXPECT_EQ(http_->get(with_token("/api/user", s)).status, 401);
    Session other{renewed["AccessToken"], "", s.user_id};
    // The deletion was sent with the first token; the one from the renewal must end with it.
    EXPECT_EQ(http_->get(with_token("/api/user", other)).status, 401);
    // Address and name are free again.
    Session reborn = register_email("Kuba" + tag, "kuba" + tag + "@x.pl");
    // A new id shows that a new account was made and the deleted one was not reopened.
    EXPECT_NE(reborn.user_id, s.user_id);
}

// A second instance on the same data keeps checked tokens for as long as it
// is configured to, yet a deletion through the first ends them there too.
TEST_F(AccountsTest, DeletionThroughOneInstanceEndsTheTokenOnAnother) {
    // 600000 ms are ten minutes, far beyond the 5 s waited below, so a cached token that merely
    // ran out cannot explain the refusal.
    auto other = LegacyServer::start("100,10,10", {{"tokens", {{"cacheMs", 600000}}}}, &server_->dir());
    ASSERT_NE(other, nullptr);
    auto there = other->client();
    Session leaving = device_session(*http_), staying = device_session(*http_);
    // The second instance has to see both tokens before the deletion, so that it really holds them
    // as checked.
    for (const Session* s : {&leaving, &staying}) ASSERT_EQ(there->get(with_token("/api/status", *s)).status, 200);

    ASSERT_EQ(http_->post_form(with_token("/api/deleteaccount", leaving), "").status, 200);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Stops at the first answer other than 200 or after 5 s. The check below asks again and
    // insists on 401, so an error status does not count as a refusal.
    while (there->get(with_token("/api/status", leaving)).status == 200 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(there->get(with_token("/api/status", leaving)).status, 401) << "still honoured 5 s after the deletion";
    // The control: dropping one account's token must not cost another player theirs.
    EXPECT_EQ(there->get(with_token("/api/status", staying)).status, 200);
}

#ifdef WZ_ROYALE_BINARY
// The royale server beside it honours NewToken until the account is deleted
// here; then, within seconds, it refuses the token and forgets the player.
TEST_F(AccountsTest, DeletedAccountIsRefusedByTheRoyaleServerWithinSeconds) {
    auto royale = start_royale_beside(server_->dir(), "100,10,10");
    ASSERT_TRUE(royale.ok()) << royale.error().message;
    wz::test::HttpsClient arena(royale.value()->base_url(), server_->dir().ca_file().string());
    // The test reads the royale server's database file directly, because the row's removal cannot
    // be seen from the HTTP answers.
    auto royale_db = wz::server::SqliteDatabase::open(server_->data_dir() / "royale.db");
    ASSERT_TRUE(royale_db.ok()) << royale_db.error().message;
    auto stored_rows = [&](const Session& who) -> std::size_t {
        auto rows = royale_db.value()->query("SELECT display_name FROM royale_players WHERE user_id = ?",
                                             {std::to_string(who.user_id)});
        EXPECT_TRUE(rows.ok());
        // A failed query returns 0, which looks like a removed row. The EXPECT above has marked
        // the test as failed by then.
        return rows.ok() ? rows->size() : 0;
    };
    // Polls every 100 ms for up to 5 s and returns nothing, so each caller has to check the
    // condition itself afterwards.
    auto within_seconds = [](const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    Session leaving = device_session(*http_), staying = device_session(*http_);
    wait_for_stage(server_->clock(), "game", 15000);
    for (const Session* s : {&leaving, &staying}) {
        ASSERT_EQ(arena.get("/game/joinplayer", wz::test::bearer(s->jwt)).status, 200);
        // Without a row for each player beforehand, finding none after the deletion would prove
        // nothing.
        ASSERT_EQ(stored_rows(*s), 1u);
    }

    ASSERT_EQ(http_->post_form(with_token("/api/deleteaccount", leaving), "").status, 200);
    const auto token = wz::test::bearer(leaving.jwt);
    within_seconds([&] { return arena.get("/game/status", token).status != 200; });
    EXPECT_EQ(arena.get("/game/status", token).status, 401) << "still honoured 5 s after the deletion";
    EXPECT_EQ(arena.get("/game/joinplayer", token).status, 401);
    // Waited for separately, with 5 s of its own, since the row may go later than the token is
    // refused.
    within_seconds([&] { return stored_rows(leaving) == 0; });
    EXPECT_EQ(stored_rows(leaving), 0u) << "the deleted player's name stays in the royale store";
    EXPECT_EQ(arena.get("/game/status", wz::test::bearer(staying.jwt)).status, 200);
    EXPECT_EQ(stored_rows(staying), 1u);
}
#endif

TEST_F(AccountsTest, ServiceEndpoints) {
    EXPECT_EQ(http_->get("/healthz").status, 200);
    auto metrics = http_->get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    // Only the metric's name is looked for; its value depends on what the other tests have done.
    EXPECT_NE(metrics.body.find("wyrazomat_legacy_round_players"), std::string::npos);
    EXPECT_EQ(http_->get("/badges/nope.png").status, 404);
    EXPECT_EQ(http_->get("/badges/first-round.png").status, 200);
}

}  // namespace
}  // namespace wz::legacy::testing
