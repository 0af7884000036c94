// The account client through the real HTTPS client against a real
// wyrazomat-legacy (and the providers stand-in for Facebook) on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "client/app/api/accountTypes.h"
#include "common/utf8.h"
#include "client/app/api/legacyAccount.h"
#include "client/app/helpers/settings.h"
#include "client/platform/clock.h"
#include "client/platform/curl_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/server/legacy/legacy_fixture.h"
#include "tests/server/support/providers_stand_in.h"

namespace wz::app {
namespace {

using wz::legacy::testing::kClientId;
using wz::legacy::testing::LegacyServer;

class AccountServer : public ::testing::Test {
protected:
    // A failed assertion returns early and leaves legacy_ null, which SetUp checks before it
    // touches either server.
    static void SetUpTestSuite() {
        auto providers = wz::test::ProvidersStandIn::start(WZ_PROVIDERS_BINARY, WZ_SOURCE_DIR "/config/providers.json");
        ASSERT_TRUE(providers.ok()) << providers.error().message;
        providers_ = std::move(providers).value().release();
        legacy_ = LegacyServer::start("100,10,10", {{"providers", {{"baseUrl", providers_->base_url()}}}},
                                      &providers_->dir())
                      .release();
        ASSERT_NE(legacy_, nullptr);
    }
    static void TearDownTestSuite() {
        delete legacy_;
        delete providers_;
    }

    void SetUp() override {
        ASSERT_NE(legacy_, nullptr);
        http_ = std::make_unique<platform::CurlHttpClient>(platform::CurlOptions{providers_->dir().ca_file().string()});
    }

    // The clients made in one test append to the same events_, so their events count in one
    // sequence. The Facebook callback fetches a token and answers before it returns.
    std::unique_ptr<LegacyAccount> make(Settings& settings) {
        auto client = LegacyAccount::create(LegacyAccountOptions{
            *http_, settings, legacy_->process().base_url(), kClientId,
            [](SignInListener l) {
                // What the sign-in sheet does: a full grant from the stand-in.
                wz::test::HttpsClient sheet(providers_->base_url(), providers_->dir().ca_file().string());
                auto r = sheet.post_form("/facebook/login", "app_id=100000000000001&user=Jan%20Kowalski&grant=full");
                l(SignInResult{r.json().value("access_token", std::string()), false});
            },
            nullptr, [this] { ++sign_ups_; }, nullptr});
        client->setEventListener([this](const ApiEvent& e) { events_.push_back(e); });
        return client;
    }

    // Polls the real client until `count` events arrived (the transport's own
    // 15 s time-out bounds every request).
    void wait_for(std::size_t count) {
        // Twice the transport's time-out, so a request that times out still has its event
        // collected here.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (events_.size() < count && std::chrono::steady_clock::now() < until) {
            http_->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Checks for equality, so a surplus event from the same poll fails as well.
        ASSERT_EQ(events_.size(), count);
    }
    // Needs at least one event, and the reference holds only until the next event is appended,
    // since the vector may reallocate.
    const ApiEvent& last() const { return events_.back(); }

    // Stands for one device. settings is built from the other three members and so has to stay
    // declared last; a second Store gives a second, independent session.
    struct Store {
        platform::SystemClock clock;
        platform::MemoryPreferences prefs;
        platform::MemoryCredentialStore creds;
        Settings settings{SettingsBackends{prefs, creds, clock}};
    };

    static wz::test::ProvidersStandIn* providers_;
    static LegacyServer* legacy_;
    std::unique_ptr<platform::CurlHttpClient> http_;
    std::vector<ApiEvent> events_;
    int sign_ups_ = 0;
};

wz::test::ProvidersStandIn* AccountServer::providers_ = nullptr;
LegacyServer* AccountServer::legacy_ = nullptr;

TEST_F(AccountServer, DeviceAccountFromFirstStartToDeletion) {
    Store store;
    auto& session = store.settings.session;
    auto client = make(store.settings);

    client->verifyToken();
    wait_for(1);
    ASSERT_EQ(last().code, 200) << last().message.value_or("");
    EXPECT_EQ(last().action, "register");
    EXPECT_EQ(sign_ups_, 1);
    const std::string phone = session.getString("phone_uuid").value_or("");
    const std::string user = session.getString("user_id").value_or("");
    // 32 hex digits and four dashes.
    EXPECT_EQ(phone.size(), 36u);
    EXPECT_FALSE(user.empty());
    // verifyToken answers from the stored token only while enough lifetime is left. The next step
    // makes no request, so it needs well over half an hour here.
    EXPECT_GT(session.getNumber("token_expires").value_or(0), store.clock.wall_seconds() + 1800);

    client->verifyToken();  // fresh tokens: no request
    // Checked without wait_for, because the event must already be there when verifyToken returns.
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(last().action, "verify");

    // Logging out keeps phone_uuid, so the next verify ends in a login to the same user_id and not
    // in a new registration.
    client->logout();
    client->verifyToken();
    wait_for(3);
    ASSERT_EQ(last().code, 200);
    EXPECT_EQ(last().action, "login");
    EXPECT_EQ(session.getString("user_id"), user);

    client->updateUsername("Gracz Żółw");
    wait_for(4);
    EXPECT_EQ(last().endpoint, "update_username");
    EXPECT_EQ(last().code, 200);

    client->getProfile();
    wait_for(5);
    ASSERT_EQ(last().code, 200) << last().message.value_or("");
    ASSERT_TRUE(last().data);
    EXPECT_EQ(last().data->at("display_name"), "Gracz Żółw");
    const double added = last().data->at("added").get<double>();
    // The value has to be in seconds: one left in milliseconds would be about a thousand times the
    // upper bound below.
    EXPECT_GT(added, store.clock.wall_seconds() - 600);
    EXPECT_LE(added, store.clock.wall_seconds() + 1);
    EXPECT_TRUE(last().data->at("badges").is_array());

    const std::string before = session.getString("token").value_or("");
    client->renewToken();
    wait_for(6);
    ASSERT_EQ(last().code, 200);
    EXPECT_EQ(last().action, "renew");
    EXPECT_NE(session.getString("token"), before);
    EXPECT_EQ(session.getAccountType(), accountTypes::device);

    client->deleteAccount();
    wait_for(7);
    EXPECT_EQ(last().endpoint, "delete_account");
    EXPECT_EQ(last().code, 200);
    // The 401 shows that the account is gone on the server, beyond the deletion having been
    // reported as done.
    client->getProfile();
    wait_for(8);
    EXPECT_EQ(last().code, 401);
}

TEST_F(AccountServer, EmailRegistrationSignInAndAddressInUse) {
    Store first, second;
    // The time keeps the address new on the shared server. The plus sign must be percent-encoded,
    // as a bare one in a form body reads as a space.
    const std::string address = "jan+" + std::to_string(wz::legacy::testing::wall_ms()) + "@x.pl";
    // Holds characters with a meaning of their own in a form body, and a letter of more than one
    // byte, to test the encoding end to end.
    const std::string password = "p&ss= +ł%";
    auto a = make(first.settings);
    a->registerEmail("Jan " + std::to_string(wz::legacy::testing::wall_ms() % 100000), address, password);
    wait_for(1);
    ASSERT_EQ(last().code, 200) << last().message.value_or("");
    EXPECT_EQ(first.settings.session.getAccountType(), accountTypes::email);
    EXPECT_EQ(first.settings.session.getString("password"), password);

    auto b = make(second.settings);
    b->registerEmail("Inny", address, "whatever1");
    wait_for(2);
    EXPECT_EQ(last().code, 461);
    // The refused registration must leave the second session as it was.
    EXPECT_EQ(second.settings.session.getAccountType(), accountTypes::device);

    b->loginEmail(address, "wrong-password");
    wait_for(3);
    EXPECT_NE(last().code, 200);
    // A refusal is a result with a status; isError is kept for requests that got no usable answer.
    EXPECT_FALSE(last().isError);
    b->loginEmail(address, password);
    wait_for(4);
    ASSERT_EQ(last().code, 200);
    // Equal ids show that the second device reached the account the first one registered.
    EXPECT_EQ(second.settings.session.getString("user_id"), first.settings.session.getString("user_id"));
    EXPECT_EQ(second.settings.session.getString("email"), address);
}

TEST_F(AccountServer, NameChangeRefusedAsInvalidOrTaken) {
    Store first, second;
    auto a = make(first.settings);
    auto b = make(second.settings);
    const std::string name = "Zajęta Nazwa " + std::to_string(wz::legacy::testing::wall_ms() % 100000);
    a->verifyToken();
    wait_for(1);
    b->verifyToken();
    wait_for(2);
    ASSERT_EQ(last().code, 200) << last().message.value_or("");

    a->updateUsername(name);
    wait_for(3);
    ASSERT_EQ(last().code, 200);
    // The first row needs a UTF-8 aware upper-casing, because the name holds a non-ASCII letter
    // that must change case too.
    struct Row { const char* what; std::string name; int code; } rows[] = {
        {"taken in another letter case", wz::utf8::upper(name), 463},
        {"too short", "ab", 460},
        {"a character outside the rules", "Gracz<script>", 460},
    };
    // Three events are in already, so the rows wait for totals of 4, 5 and 6.
    std::size_t seen = 3;
    for (const auto& row : rows) {
        b->updateUsername(row.name);
        wait_for(++seen);
        EXPECT_EQ(last().endpoint, "update_username") << row.what;
        EXPECT_FALSE(last().isError) << row.what;
        EXPECT_EQ(last().code, row.code) << row.what;
    }
}

TEST_F(AccountServer, FacebookThroughTheProvidersStandIn) {
    Store store;
    auto client = make(store.settings);
    client->loginFB();
    wait_for(1);
    ASSERT_EQ(last().code, 200) << last().message.value_or("");
    EXPECT_EQ(last().accountType, accountTypes::facebook);
    EXPECT_EQ(store.settings.session.getAccountType(), accountTypes::facebook);
    client->getProfile();
    wait_for(2);
    ASSERT_TRUE(last().data);
    EXPECT_EQ(last().data->at("display_name"), "Jan Kowalski");
}

TEST_F(AccountServer, UnreachableServerIsANetworkError) {
    Store store;
    // Relies on nothing listening on port 1, so that the connection is refused.
    auto client = LegacyAccount::create(LegacyAccountOptions{*http_, store.settings, "https://127.0.0.1:1", kClientId,
                                                             nullptr, nullptr, nullptr, nullptr});
    client->setEventListener([this](const ApiEvent& e) { events_.push_back(e); });
    client->verifyToken();
    wait_for(1);
    EXPECT_TRUE(last().isError);
    EXPECT_EQ(last().message, "Network error");
    EXPECT_EQ(store.settings.session.getString("token").value_or(""), "");
}

// A loopback listener that takes connections into its backlog and never
// answers: the transport's own time-out must end the sign-in with one event.
TEST_F(AccountServer, SilentServerEndsInOneNetworkError) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the initialiser, so the system picks a free one and getsockname
    // below reads it back.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing calls accept: the system completes the TCP connection by itself, and the client then
    // waits for a TLS answer that does not come.
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    Store store;
    auto client = LegacyAccount::create(LegacyAccountOptions{*http_, store.settings, url, kClientId, nullptr, nullptr,
                                                             nullptr, nullptr});
    client->setEventListener([this](const ApiEvent& e) { events_.push_back(e); });
    client->verifyToken();
    wait_for(1);
    EXPECT_TRUE(last().isError);
    EXPECT_EQ(last().message, "Network error");
    // Goes on polling for at least 100 ms (50 times 2 ms), so that a second, late event would be
    // caught.
    for (int i = 0; i < 50; ++i) {
        http_->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(events_.size(), 1u);
    ::close(fd);
}

}  // namespace
}  // namespace wz::app
