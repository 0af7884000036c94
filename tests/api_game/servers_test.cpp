// The clients against the real legacy and royale programs on loopback: the
// formats both sides speak, through the app's own HTTPS client. The two
// servers share one data directory, so the royale server trusts the bearer
// tokens the legacy server hands out.
#include <gtest/gtest.h>

#include "common/utf8.h"

#include <chrono>
#include <thread>

#include "client/app/api/legacyAvatar.h"
#include "client/app/api/legacyClassic.h"
#include "client/app/api/royale.h"
#include "client/app/helpers/settings.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/platform/curl_http_client.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/server/legacy/legacy_fixture.h"
#include "tests/support/headless_engine.h"

namespace wz::app {
namespace {

using nlohmann::json;
using namespace wz::legacy::testing;

class Servers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto made = wz::test::TestDataDir::create();
        ASSERT_TRUE(made.ok()) << made.error().message;
        dir_ = new wz::test::TestDataDir(std::move(made.value()));
        legacy_ = LegacyServer::start("6,2,4", json::object(), dir_).release();
        ASSERT_TRUE(legacy_);
        auto royale = start_royale_beside(*dir_, "6,2,4");
        ASSERT_TRUE(royale.ok()) << (royale.ok() ? "" : royale.error().message);
        royale_ = royale.value().release();
    }
    static void TearDownTestSuite() {
        delete royale_;
        delete legacy_;
        delete dir_;
    }

    void SetUp() override {
        ASSERT_TRUE(legacy_ && royale_);
        store = std::make_unique<Settings>(SettingsBackends{prefs_, creds_, clock});
        engine = wz::testing::make_headless_engine("phone-small", clock);
        ASSERT_NE(engine, nullptr);
        http = std::make_unique<platform::CurlHttpClient>(platform::CurlOptions{dir_->ca_file().string()});
        engine->add_network_poll([this] { http->poll(); }, engine::Lifetime::app());
        auto admin = legacy_->client();
        session = device_session(*admin);
        store->session.updateToken(session.token, session.jwt, 3600, std::to_string(session.user_id));
    }
    void TearDown() override {
        engine.reset();
        http.reset();
    }

    ApiListener recorder() {
        return [this](const ApiEvent& e) { events.push_back(e); };
    }
    // Steps the manual clock while real answers come in; gives the newest event.
    const ApiEvent& next_event() {
        const std::size_t want = events.size() + 1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (events.size() < want && std::chrono::steady_clock::now() < until) {
            engine->step(engine::Engine::kFrameMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(events.size(), want);
        if (events.size() < want) events.push_back(ApiEvent{});
        return events.back();
    }

    static wz::test::TestDataDir* dir_;
    static LegacyServer* legacy_;
    static wz::test::ServerProcess* royale_;

    platform::ManualClock clock{1'760'000'000};
    std::unique_ptr<Settings> store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<platform::CurlHttpClient> http;
    Session session;
    std::vector<ApiEvent> events;

private:
    platform::MemoryPreferences prefs_;
    platform::MemoryCredentialStore creds_;
};

wz::test::TestDataDir* Servers::dir_ = nullptr;
LegacyServer* Servers::legacy_ = nullptr;
wz::test::ServerProcess* Servers::royale_ = nullptr;

TEST_F(Servers, ClassicRoundFromStatusToWeeklyRank) {
    LegacyClassic classic(*http, *engine, store->session, legacy_->process().base_url());
    classic.setEventListener(recorder());
    wait_for_stage(legacy_->clock(), wz::server::kStageGame, 3000);

    classic.getStatus();
    const ApiEvent& status = next_event();
    ASSERT_EQ(status.code, 200) << status.message.value_or("");
    EXPECT_GT((*status.data)["time"].get<long long>(), 0);

    classic.getBoard();
    ApiEvent board = next_event();
    ASSERT_EQ(board.code, 200) << board.message.value_or("");
    EXPECT_EQ((*board.data)["letters"].size(), 16u);
    EXPECT_GT((*board.data)["time"].get<long long>(), 0);
    EXPECT_FALSE((*board.data)["hashs"].empty());

    auto words = board_words(json{{"Letters", (*board.data)["letters"]}});
    ASSERT_FALSE(words.empty());
    words.resize(std::min<std::size_t>(words.size(), 3));
    wait_for_stage(legacy_->clock(), wz::server::kStageAnswers, 800);
    classic.postAnswers(words);
    const ApiEvent& answers = next_event();
    ASSERT_EQ(answers.code, 200) << answers.message.value_or("");
    EXPECT_FALSE((*answers.data)["words"].empty());
    // The same post again, as a hedged second copy would arrive: it counts once.
    classic.postAnswers(words);
    const ApiEvent& repeated = next_event();
    ASSERT_EQ(repeated.code, 200) << repeated.message.value_or("");
    long long expected_points = 0;
    for (const auto& w : words) {
        const long long n = static_cast<long long>(wz::utf8::length(w));
        expected_points += (n - 2) * (n - 2);
    }

    wait_for_stage(legacy_->clock(), wz::server::kStageResults, 2000);
    classic.getResults();
    const ApiEvent& results = next_event();
    ASSERT_EQ(results.code, 200) << results.message.value_or("");
    const json& r = *results.data;
    EXPECT_EQ(r["user_id"], std::to_string(session.user_id));
    EXPECT_EQ(r["players"], r["results"].size());
    ASSERT_GE(r["place"].get<int>(), 1);
    EXPECT_EQ(r["results"][r["place"].get<std::size_t>() - 1]["user_id"], std::to_string(session.user_id));
    EXPECT_EQ(r["results"][r["place"].get<std::size_t>() - 1]["points"].get<long long>(), expected_points);

    classic.getRank();
    const ApiEvent& rank = next_event();
    ASSERT_EQ(rank.code, 200) << rank.message.value_or("");
    EXPECT_EQ((*rank.data)["user_id"], std::to_string(session.user_id));
    EXPECT_FALSE((*rank.data)["results"].empty());
}

TEST_F(Servers, RefusedTokenAndRoomCodes) {
    LegacyClassic classic(*http, *engine, store->session, legacy_->process().base_url());
    classic.setEventListener(recorder());
    classic.getStatus(std::string("ab12cd"));
    const ApiEvent& room = next_event();
    EXPECT_EQ(room.code, 200) << room.message.value_or("") << room.response.value_or("");

    store->session.setValue("token", std::string("not&a=token"));
    classic.getStatus();
    const ApiEvent& refused = next_event();
    EXPECT_FALSE(refused.isError);
    EXPECT_EQ(refused.code, 401);
    EXPECT_FALSE(refused.data);
}

TEST_F(Servers, AvatarUploadOfACataloguePicture) {
    LegacyAvatar avatar(*http, store->session, legacy_->process().base_url(), WZ_RESOURCES_DIR, clock);
    EXPECT_TRUE(avatar.update("avatars/003-cat-ai.png.txt"));
    auto admin = legacy_->client();
    auto profile = admin->get("/api/user?access_token=" + session.token);
    ASSERT_EQ(profile.status, 200);
    EXPECT_FALSE(profile.json()["AvatarL"].get<std::string>().empty());

    std::vector<std::string> console;
    auto old = engine::set_console_sink([&](std::string_view l) { console.emplace_back(l); });
    store->session.setValue("token", std::string("wrong"));
    EXPECT_FALSE(avatar.update("avatars/003-cat-ai.png.txt"));
    engine::set_console_sink(old);
    EXPECT_EQ(console, std::vector<std::string>{"Błąd podczas przesyłania. Kod: 401"});

    // A catalogue entry whose file is missing never reaches the server.
    console.clear();
    old = engine::set_console_sink([&](std::string_view l) { console.emplace_back(l); });
    EXPECT_FALSE(avatar.update("avatars/missing-avatar.png.txt"));
    engine::set_console_sink(old);
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].rfind("Błąd otwarcia pliku: ", 0), 0u) << console[0];
}

TEST_F(Servers, RoyaleRoundWithTheLegacyBearerToken) {
    std::vector<std::string> console;
    auto old = engine::set_console_sink([&](std::string_view l) { console.emplace_back(l); });
    Royale royale(*http, *engine, store->session, royale_->base_url() + "/");
    royale.setEventListener(recorder());
    wz::server::RoundClock clock6({6000, 2000, 4000});
    wait_for_stage(clock6, wz::server::kStageGame, 3000);

    royale.getStatus();
    const ApiEvent& status = next_event();
    ASSERT_EQ(status.code, 200) << status.message.value_or("") << status.response.value_or("");

    royale.getBoard();
    const ApiEvent& board = next_event();
    ASSERT_EQ(board.code, 200) << board.message.value_or("") << board.response.value_or("");
    EXPECT_EQ(royale.currentBoardId(), (*board.data)["board_id"]);
    EXPECT_FALSE((*board.data)["hashs"].empty());

    royale.reportScore(4);
    const ApiEvent& report = next_event();
    ASSERT_EQ(report.code, 200) << report.response.value_or("");
    EXPECT_GE(royale.previousPlace(), 1);

    royale.getRank(1);
    const ApiEvent& rank = next_event();
    ASSERT_EQ(rank.code, 200) << rank.message.value_or("");
    EXPECT_TRUE((*rank.data)["results"].is_array());

    royale.getWordMeaning("żółw");
    const ApiEvent& meaning = next_event();
    ASSERT_EQ(meaning.code, 200) << meaning.message.value_or("");
    EXPECT_EQ((*meaning.data)["word"], "żółw");

    royale.getWordMeaning("qxqxzw");
    const ApiEvent& unknown = next_event();
    ASSERT_EQ(unknown.code, 200) << unknown.message.value_or("");
    EXPECT_TRUE((*unknown.data)["meanings"].empty());

    engine::set_console_sink(old);
    EXPECT_EQ(std::count(console.begin(), console.end(), "ACCOUNT API ERROR"), 0);
}

}  // namespace
}  // namespace wz::app
