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

// The two server programs start once for the whole suite, since starting them is slow; settings,
// engine, HTTP client and player session are new for each test. The tests therefore share the
// servers' data and must not expect it to be empty.
class Servers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto made = wz::test::TestDataDir::create();
        ASSERT_TRUE(made.ok()) << made.error().message;
        dir_ = new wz::test::TestDataDir(std::move(made.value()));
        // The stage lengths in seconds: 6 of play, 2 for answers, 4 of results. Both servers get
        // the same text, and the waits in the tests have to fit into these stages.
        legacy_ = LegacyServer::start("6,2,4", json::object(), dir_).release();
        ASSERT_TRUE(legacy_);
        auto royale = start_royale_beside(*dir_, "6,2,4");
        ASSERT_TRUE(royale.ok()) << (royale.ok() ? "" : royale.error().message);
        royale_ = royale.value().release();
    }
    static void TearDownTestSuite() {
        // The servers go before the directory they work in.
        delete royale_;
        delete legacy_;
        delete dir_;
    }

    void SetUp() override {
        // A failed suite setup leaves one of the pointers null, so each test checks them before
        // using a server.
        ASSERT_TRUE(legacy_ && royale_);
        store = std::make_unique<Settings>(SettingsBackends{prefs_, creds_, clock});
        engine = wz::testing::make_headless_engine("phone-small", clock);
        ASSERT_NE(engine, nullptr);
        // The servers use a certificate authority made for the test directory, so the client has
        // to be given its file or HTTPS connections would be refused.
        http = std::make_unique<platform::CurlHttpClient>(platform::CurlOptions{dir_->ca_file().string()});
        // The client makes progress only when the engine polls it, so no answer can arrive while
        // the engine is not being stepped.
        engine->add_network_poll([this] { http->poll(); }, engine::Lifetime::app());
        auto admin = legacy_->client();
        session = device_session(*admin);
        // Stores both tokens of one session: the Classic and avatar clients send the plain token,
        // the royale client the JWT.
        store->session.updateToken(session.token, session.jwt, 3600, std::to_string(session.user_id));
    }
    void TearDown() override {
        // The engine goes first, because its poll calls into the HTTP client and must not run once
        // that is gone.
        engine.reset();
        http.reset();
    }

    template <class Event>
    static std::function<void(const Event&)> recorder(std::vector<Event>& into) {
        // Keeps a reference to the vector, which must therefore exist for as long as the engine
        // may still be stepped with this listener set.
        return [&into](const Event& e) { into.push_back(e); };
    }
    // Steps the manual clock while real answers come in; gives the newest event.
    template <class Event>
    const Event& next_event(std::vector<Event>& events) {
        // Waits for one event more than there are now, so it must be called right after each
        // request and before any other stepping. The 20 s limit is real time; the client's own
        // timers follow the manual clock, which advances by one frame per step.
        const std::size_t want = events.size() + 1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (events.size() < want && std::chrono::steady_clock::now() < until) {
            engine->step(engine::Engine::kFrameMs);
            // Gives the server real time to answer; without the pause the manual clock would race
            // ahead and bring on second copies and time-outs too soon.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(events.size(), want);
        // After a time-out an empty event is added, so the reference is valid and the caller fails
        // on its own check of the code. The reference holds only until the vector grows with the
        // next event.
        if (events.size() < want) events.push_back(Event{});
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

private:
    platform::MemoryPreferences prefs_;
    platform::MemoryCredentialStore creds_;
};

wz::test::TestDataDir* Servers::dir_ = nullptr;
LegacyServer* Servers::legacy_ = nullptr;
wz::test::ServerProcess* Servers::royale_ = nullptr;

// Plays one round in the order the server's clock sets: status and board during play, words in the
// answer stage, the score in the results stage. The waits keep each call inside its stage.
TEST_F(Servers, ClassicRoundFromStatusToWeeklyRank) {
    LegacyClassic classic(*http, *engine, store->session, legacy_->process().base_url());
    std::vector<ClassicEvent> events;
    classic.setEventListener(recorder(events));
    wait_for_stage(legacy_->clock(), wz::server::kStageGame, 3000);

    classic.getStatus();
    const auto& status = next_event(events);
    ASSERT_EQ(status.code, 200) << status.message.value_or("");
    EXPECT_GT(status.as<ClassicStatus>()->timeMs, 0);

    classic.getBoard();
    // A copy and not a reference like the others: the dealt board is still read after further
    // steps, and a growing events vector would leave a reference dangling.
    auto board = next_event(events);
    ASSERT_EQ(board.code, 200) << board.message.value_or("");
    const ClassicBoard& dealt = *board.as<ClassicBoard>();
    EXPECT_EQ(dealt.letters.size(), 16u);
    EXPECT_GT(dealt.timeMs, 0);
    EXPECT_FALSE(dealt.digests.empty());

    // The helper reads the server's own JSON form, so the decoded letters are put back under their
    // original field name.
    auto words = board_words(json{{"Letters", dealt.letters}});
    ASSERT_FALSE(words.empty());
    // Three words at most; a board with fewer keeps them all, as the size is never raised.
    words.resize(std::min<std::size_t>(words.size(), 3));
    wait_for_stage(legacy_->clock(), wz::server::kStageAnswers, 800);
    classic.postAnswers(words);
    const auto& answers = next_event(events);
    ASSERT_EQ(answers.code, 200) << answers.message.value_or("");
    EXPECT_FALSE(answers.as<RoundAnswers>()->words.empty());
    // The same post again, as a hedged second copy would arrive: it counts once.
    classic.postAnswers(words);
    const auto& repeated = next_event(events);
    ASSERT_EQ(repeated.code, 200) << repeated.message.value_or("");
    // A word of n letters scores (n - 2) squared: 1 for three letters, 4 for four, 9 for five. The
    // length is counted in characters, since żółw has 4 letters but 7 bytes. Each word is added
    // once although the list was posted twice.
    long long expected_points = 0;
    for (const auto& w : words) {
        const long long n = static_cast<long long>(wz::utf8::length(w));
        expected_points += (n - 2) * (n - 2);
    }

    wait_for_stage(legacy_->clock(), wz::server::kStageResults, 2000);
    classic.getResults();
    const auto& results = next_event(events);
    ASSERT_EQ(results.code, 200) << results.message.value_or("");
    const RoundResults& r = *results.as<RoundResults>();
    EXPECT_EQ(r.userId, std::to_string(session.user_id));
    // The place is used as an index below, so both bounds are asserted and not merely expected.
    ASSERT_GE(r.place, 1);
    ASSERT_LE(r.place, r.players());
    const ScoreRow& mine = r.rows[static_cast<std::size_t>(r.place) - 1];
    EXPECT_EQ(mine.userId, std::to_string(session.user_id));
    EXPECT_EQ(mine.points, static_cast<double>(expected_points));

    classic.getRank();
    const auto& rank = next_event(events);
    ASSERT_EQ(rank.code, 200) << rank.message.value_or("");
    EXPECT_EQ(rank.as<ClassicRank>()->userId, std::to_string(session.user_id));
    EXPECT_FALSE(rank.as<ClassicRank>()->rows.empty());
}

TEST_F(Servers, RefusedTokenAndRoomCodes) {
    LegacyClassic classic(*http, *engine, store->session, legacy_->process().base_url());
    std::vector<ClassicEvent> events;
    classic.setEventListener(recorder(events));
    classic.getStatus(std::string("ab12cd"));
    const auto& room = next_event(events);
    EXPECT_EQ(room.code, 200) << room.message.value_or("") << room.response.value_or("");

    // The & and = would split the query if sent raw. The server refuses the token with 401, which
    // is an answer without data and not an error event. As a 401 to the first copy is passed over,
    // the event comes only after the second copy has gone out.
    store->session.setValue("token", std::string("not&a=token"));
    classic.getStatus();
    const auto& refused = next_event(events);
    EXPECT_FALSE(refused.isError);
    EXPECT_EQ(refused.code, 401);
    EXPECT_FALSE(refused.result);
}

TEST_F(Servers, AvatarUploadOfACataloguePicture) {
    LegacyAvatar avatar(*http, *engine, store->session, legacy_->process().base_url(), WZ_RESOURCES_DIR);
    std::vector<bool> results;
    // Makes the callback style upload look like a plain call: it steps the engine until the result
    // arrives or 20 s of real time have passed, and empties the list so that the next upload
    // starts from zero. No result at all counts as failure, too.
    auto upload = [&](const std::string& file) {
        avatar.update(file, engine::Lifetime::app(), [&](bool ok) { results.push_back(ok); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (results.empty() && std::chrono::steady_clock::now() < until) {
            engine->step(engine::Engine::kFrameMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(results.size(), 1u);
        const bool ok = !results.empty() && results.back();
        results.clear();
        return ok;
    };
    EXPECT_TRUE(upload("avatars/003-cat-ai.png.txt"));
    auto admin = legacy_->client();
    auto profile = admin->get("/api/user?access_token=" + session.token);
    ASSERT_EQ(profile.status, 200);
    // The address the profile, results and rankings show is served by the
    // server (under its configured public address, which this fixture leaves
    // at the default port).
    const std::string address = profile.json()["AvatarL"].get<std::string>();
    // Only the path is used, because the host and port in the address are not those of the test
    // server; the picture is then fetched through the fixture's own client.
    const auto path = address.find("/avatars/");
    ASSERT_NE(path, std::string::npos) << address;
    auto picture = admin->get(address.substr(path));
    EXPECT_EQ(picture.status, 200);
    // A PNG file starts with one byte that is not text, followed by the letters PNG, so the check
    // skips the first byte. It proves that the server holds the decoded picture and not its text
    // form.
    EXPECT_EQ(picture.body.substr(1, 3), "PNG");

    std::vector<std::string> console;
    // The call returns the sink in use before, which has to be put back while the local vector
    // still exists, as the new sink writes into it.
    auto old = engine::set_console_sink([&](std::string_view l) { console.emplace_back(l); });
    store->session.setValue("token", std::string("wrong"));
    EXPECT_FALSE(upload("avatars/003-cat-ai.png.txt"));
    engine::set_console_sink(old);
    // Exactly one line is expected, so the refusal must be reported once and with the server's
    // code.
    EXPECT_EQ(console, std::vector<std::string>{"Błąd podczas przesyłania. Kod: 401"});

    // A catalogue entry whose file is missing never reaches the server.
    console.clear();
    old = engine::set_console_sink([&](std::string_view l) { console.emplace_back(l); });
    EXPECT_FALSE(upload("avatars/missing-avatar.png.txt"));
    engine::set_console_sink(old);
    ASSERT_EQ(console.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the line and leaves the rest of it open.
    EXPECT_EQ(console[0].rfind("Błąd otwarcia pliku: ", 0), 0u) << console[0];
}

// The session was issued by the legacy server, and the 200 answers here show that the royale
// server accepts its JWT. The console is recorded throughout to check at the end that no call
// printed an error block.
TEST_F(Servers, RoyaleRoundWithTheLegacyBearerToken) {
    std::vector<std::string> console;
    auto old = engine::set_console_sink([&](std::string_view l) { console.emplace_back(l); });
    // The royale client joins its paths directly to the base, so the slash is added here.
    Royale royale(*http, *engine, store->session, royale_->base_url() + "/");
    std::vector<RoyaleEvent> events;
    royale.setEventListener(recorder(events));
    // The same 6, 2 and 4 seconds the server was started with, now in milliseconds; with other
    // lengths the wait would aim at the wrong stage.
    wz::server::RoundClock clock6({6000, 2000, 4000});
    wait_for_stage(clock6, wz::server::kStageGame, 3000);

    royale.getStatus();
    const auto& status = next_event(events);
    ASSERT_EQ(status.code, 200) << status.message.value_or("") << status.response.value_or("");

    royale.getBoard();
    const auto& board = next_event(events);
    ASSERT_EQ(board.code, 200) << board.message.value_or("") << board.response.value_or("");
    EXPECT_EQ(royale.current_board_id(), board.as<RoyaleBoard>()->boardId);
    EXPECT_FALSE(board.as<RoyaleBoard>()->digests.empty());

    royale.reportScore(4);
    const auto& report = next_event(events);
    ASSERT_EQ(report.code, 200) << report.response.value_or("");
    // The place is taken from the answer to the report; places start at 1, and 0 would mean that
    // none was stored.
    EXPECT_GE(royale.previousPlace(), 1);

    royale.getRank(1);
    const auto& rank = next_event(events);
    ASSERT_EQ(rank.code, 200) << rank.message.value_or("");
    EXPECT_TRUE(rank.as<RoyaleRank>());

    royale.getWordMeaning("żółw");
    const auto& meaning = next_event(events);
    ASSERT_EQ(meaning.code, 200) << meaning.message.value_or("");
    // The word comes back unchanged, so its Polish letters survive both the encoding in the URL
    // and the JSON answer.
    EXPECT_EQ(meaning.as<WordMeaning>()->word, "żółw");

    // A word the dictionary does not know is answered with 200 and no meanings, so the app has to
    // look at the list and not at the code.
    royale.getWordMeaning("qxqxzw");
    const auto& unknown = next_event(events);
    ASSERT_EQ(unknown.code, 200) << unknown.message.value_or("");
    EXPECT_TRUE(unknown.as<WordMeaning>()->meanings.empty());

    engine::set_console_sink(old);
    EXPECT_EQ(std::count(console.begin(), console.end(), "ACCOUNT API ERROR"), 0);
}

}  // namespace
}  // namespace wz::app
