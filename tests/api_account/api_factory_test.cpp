// The factory: a new account client per call, one avatar client, and a
// request before start-up installed the transport still ends in one event.
#include <gtest/gtest.h>

#include <vector>

#include "client/app/api/api.h"
#include "client/app/appServices.h"
#include "client/app/helpers/settings.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/clock.h"
#include "client/platform/device.h"
#include "client/platform/fakes/fake_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/support/headless_engine.h"

namespace wz::app {
namespace {

// Asks the api factory functions for clients before and after install_api has run. SetUp opens
// memory-backed settings, then builds a headless engine into the services' engine slot; the first
// test stops there, while the second installs a fake transport and counts requests and events per
// client. The clock and the fake transport are declared ahead of the services, so they outlive
// them. Console output is silenced from SetUp until TearDown has reset the services.
class ApiFactory : public ::testing::Test {
protected:
    void SetUp() override {
        old_sink_ = engine::set_console_sink([](std::string_view) {});
        SettingsHome home;
        home.preferences = std::make_unique<platform::MemoryPreferences>();
        home.credentials = std::make_unique<platform::MemoryCredentialStore>();
        home.clock = &clock_;
        services_->open_settings(std::move(home));
        engine_ = wz::testing::make_headless_engine("phone-small", clock_);
        ASSERT_NE(engine_, nullptr);
    }
    void TearDown() override {
        services_.reset();
        engine::set_console_sink(old_sink_);
    }

    platform::ManualClock clock_{1'760'000'000};
    platform::FakeHttpClient http_;
    std::optional<AppServices> services_{std::in_place};
    // Refers into services_, so it must not be used once TearDown has reset them.
    EngineSlot& engine_ = services_->engine;
    engine::ConsoleSink old_sink_;
};

TEST_F(ApiFactory, BeforeInstallEveryRequestIsANetworkError) {
    auto client = api::getAccountApi();
    std::vector<ApiEvent> events;
    client->setEventListener([&](const ApiEvent& e) { events.push_back(e); });
    client->verifyToken();
    // There is no poll before this: the event has to arrive before verifyToken returns.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isError);
    EXPECT_EQ(events[0].message, "Network error");
    EXPECT_EQ(api::getClassicApi(), nullptr);
    EXPECT_EQ(api::getRoyaleApi(), nullptr);
    EXPECT_EQ(api::getAvatarApi(), nullptr);
}

TEST_F(ApiFactory, InstalledClientsAreSeparateAndTheAvatarClientShared) {
    ApiSetup setup;
    setup.legacy_url = "https://127.0.0.1:9";
    setup.royale_url = "https://127.0.0.1:10/";
    setup.client_id = "0123456789abcdef01234567";
    install_api(http_, *engine_, WZ_RESOURCES_DIR, setup);

    auto first = api::getAccountApi();
    auto second = api::getAccountApi();
    ASSERT_NE(first, second);
    int first_events = 0, second_events = 0;
    first->setEventListener([&](const ApiEvent&) { ++first_events; });
    second->setEventListener([&](const ApiEvent&) { ++second_events; });
    // A 500 is enough here, since the test counts events and does not look at their outcome.
    http_.respond_json("POST", "https://127.0.0.1:9/api/createphoneaccount", 500, "{}");
    first->verifyToken();
    ASSERT_EQ(http_.requests().size(), 1u);
    EXPECT_NE(http_.requests()[0].request.body.find("&client_id=0123456789abcdef01234567"), std::string::npos);
    http_.poll();
    EXPECT_EQ(first_events, 1);
    // An answer goes to the listener of the client that asked, although both clients share one
    // transport.
    EXPECT_EQ(second_events, 0);

    auto classic = api::getClassicApi();
    auto classic2 = api::getClassicApi();
    EXPECT_NE(classic, nullptr);
    EXPECT_NE(classic.get(), classic2.get());
    EXPECT_NE(api::getRoyaleApi(), nullptr);
    ASSERT_NE(api::getAvatarApi(), nullptr);
    // Two calls must give the same object, unlike the classic client above, where the two pointers
    // differ.
    EXPECT_EQ(api::getAvatarApi(), api::getAvatarApi());
}

}  // namespace
}  // namespace wz::app
