// Whole rounds against the real legacy and royale programs on loopback, on
// the server's real clock: in through the waiting room's "GRAJ TERAZ", real
// words of the dealt board traced through touches at the tiles' centres,
// then the answers, the results and the ranking.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>

#include "client/app/api/api.h"
#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/points.h"
#include "client/app/controls/classic/results.h"
#include "client/app/controls/classic/tile.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/classic/words.h"
#include "client/app/controls/royale/boardRate.h"
#include "client/app/controls/royale/liveInfo.h"
#include "client/app/controls/royale/wordDef.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/classic/game.h"
#include "client/app/scenes/classic/wait.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/round/roundRules.h"
#include "client/app/scenes/royale/game.h"
#include "client/engine/image.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"
#include "client/platform/curl_http_client.h"
#include "common/utf8.h"
#include "common/word_rules.h"
#include "tests/server/legacy/legacy_fixture.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

using nlohmann::json;
using namespace wz::legacy::testing;

using testing::find_node;
using testing::find_text;

// The tiles (1..16) that spell `word`, each touching the one before.
std::optional<std::vector<int>> path_of(const std::vector<std::string>& letters, const std::string& word) {
    const auto want = utf8::decode(word);
    std::vector<int> path;
    std::function<bool(int)> walk = [&](int tile) {
        const auto at = path.size();
        if (utf8::decode(letters[tile - 1]) != std::vector<char32_t>{want[at]}) return false;
        if (std::find(path.begin(), path.end(), tile) != path.end()) return false;
        path.push_back(tile);
        if (path.size() == want.size()) return true;
        const int r = (tile - 1) / 4, c = (tile - 1) % 4;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int nr = r + dr, nc = c + dc;
                if ((dr || dc) && nr >= 0 && nr < 4 && nc >= 0 && nc < 4 && walk(nr * 4 + nc + 1)) return true;
            }
        path.pop_back();
        return false;
    };
    for (int t = 1; t <= 16; ++t)
        if (walk(t)) return path;
    return std::nullopt;
}

// The player's row in a ranking, with the round's points.
void expect_ranked(const std::vector<ScoreRow>& rows, const std::string& user_id, double points) {
    bool ranked = false;
    for (const auto& row : rows)
        if (row.userId == user_id) {
            ranked = true;
            EXPECT_EQ(row.points, points);
        }
    EXPECT_TRUE(ranked) << rows.size() << " rows";
}

class LiveRound : public testing::AppHarness {
protected:
    void TearDown() override {
        AppHarness::TearDown();
        network.reset();
    }
    platform::Clock& time() override { return real_time; }

    void connect(const wz::test::TestDataDir& dir, const std::string& legacy_url, const std::string& royale_url) {
        network = std::make_unique<platform::CurlHttpClient>(platform::CurlOptions{dir.ca_file().string()});
        ApiSetup setup;
        setup.legacy_url = legacy_url;
        setup.royale_url = royale_url;
        setup.client_id = kClientId;
        install_api_over(*network, std::move(setup));
        register_lobby(engine->scenes());
        classic::register_wait(engine->scenes());
        classic::register_game(engine->scenes());
        royale::register_game(engine->scenes());
        engine->scenes().go_to(kLobbyScene);
    }

    // Runs frames at 60 per second of real time until `done` or the limit.
    bool run_until(const std::function<bool()>& done, int limit_s) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine->tick();
        }
        return true;
    }
    // On the real clock a touch is one real frame, not a stepped one.
    void touch(engine::TouchPhase phase, engine::Point p) {
        engine->push_touch(phase, p.x, p.y);
        engine->tick();
    }
    void tap(engine::Point p) {
        touch(engine::TouchPhase::began, p);
        touch(engine::TouchPhase::ended, p);
    }

    classic::Board& board() { return *find_node<classic::Board>(view(), "board"); }
    classic::Timer& timer() { return *find_node<classic::Timer>(view(), "timer"); }
    classic::Words& words() { return *find_node<classic::Words>(view(), "words"); }
    engine::Node& all_words() {
        return reinterpret_cast<engine::Node&>(const_cast<engine::ScrollView&>(words().all_list()));
    }

    // The waiting room of the chosen mode, then "GRAJ TERAZ" as soon as it shows.
    void enter_through_the_waiting_room(const std::string& game_scene) {
        engine->scenes().go_to(classic::kWaitScene);
        auto button = [this]() -> engine::Node* {
            return current() == classic::kWaitScene ? find_node(view(), "group", "playNow") : nullptr;
        };
        ASSERT_TRUE(run_until([&] { return button() && button()->alpha() > 0.99; }, 30)) << "no GRAJ TERAZ";
        tap(button()->world_bounds().centre());
        // A board still fading in takes no touches yet.
        ASSERT_TRUE(run_until([&] { return current() == game_scene && !board().locked() && board().alpha() > 0.99; },
                              15))
            << "no board after GRAJ TERAZ";
    }

    // Real words of the board with a path on it, as the board shows them.
    std::vector<std::pair<std::string, std::vector<int>>> words_on_board() {
        std::vector<std::string> letters;
        wz::server::Board b;
        for (int i = 1; i <= 16; ++i) {
            letters.push_back(board().tile(i).getLetter());
            b.letters[static_cast<std::size_t>(i - 1)] = letters.back();
        }
        std::vector<std::pair<std::string, std::vector<int>>> out;
        for (const auto& w : wz::server::solve(test_dawg(), b))
            if (auto p = path_of(letters, w)) out.emplace_back(w, *p);
        return out;
    }
    void trace(const std::vector<int>& tiles) {
        auto centre = [this](int t) { return board().tile(t).world_bounds().centre(); };
        touch(engine::TouchPhase::began, centre(tiles.front()));
        for (std::size_t i = 1; i < tiles.size(); ++i) touch(engine::TouchPhase::moved, centre(tiles[i]));
        touch(engine::TouchPhase::ended, centre(tiles.back()));
    }

    // The newest event of a client, waited for in real time.
    template <class Event>
    Event wait_event(std::vector<Event>& events, int limit_s = 20) {
        const std::size_t want = events.size() + 1;
        EXPECT_TRUE(run_until([&] { return events.size() >= want; }, limit_s));
        return events.size() >= want ? events.back() : Event{};
    }

    platform::SystemClock real_time;
    std::unique_ptr<platform::CurlHttpClient> network;
};

TEST_F(LiveRound, ClassicRoundFromTheWaitingRoomToTheWeeklyRanking) {
    auto legacy = LegacyServer::start("45,10,10");
    ASSERT_TRUE(legacy);
    connect(legacy->dir(), legacy->process().base_url(), "https://127.0.0.1:1/");

    const std::string name = "Gracz" + std::to_string(wall_ms() % 1000000);
    std::vector<ApiEvent> account_events;
    auto account = api::getAccountApi();
    account->setEventListener([&](const ApiEvent& e) { account_events.push_back(e); });
    account->registerEmail(name, name + "@example.com", "tajne-haslo-1");
    const ApiEvent registered = wait_event(account_events);
    ASSERT_EQ(registered.code, 200) << registered.message.value_or("");
    const std::string user_id = settings().session.getString("user_id").value_or("");
    settings().setValue("global_game_mode", std::string("classic"));

    // "GRAJ TERAZ" shows while 45 s of the 65-second round remain.
    wait_for_stage(legacy->clock(), wz::server::kStageGame, 27'000);
    enter_through_the_waiting_room(classic::kGameScene);

    auto found = words_on_board();
    ASSERT_FALSE(found.empty()) << "no word on the board";
    if (found.size() > 6) found.resize(6);
    long long score = 0;
    for (const auto& [word, tiles] : found) {
        trace(tiles);
        score += word_rules::classic_points(word);
    }
    std::vector<std::string> traced;
    for (const auto& f : found) traced.push_back(f.first);
    EXPECT_EQ(wz::app::testing::visible_texts(words().found_list()), traced);

    ASSERT_TRUE(run_until([&] { return timer().getCurrrentStage() == classic::Stage::answers; }, 50)) << "no answers stage";
    run_until([] { return false; }, 1);  // the list fades in
    for (const auto& w : traced) EXPECT_NE(find_text(all_words(), w), nullptr) << w << " in the answers list";

    ASSERT_TRUE(run_until([&] { return timer().getCurrrentStage() == classic::Stage::results; }, 15)) << "no results stage";
    auto& results = *find_node<classic::Results>(view(), "results");
    ASSERT_GT(results.row_count(), 0u);
    EXPECT_NE(find_text(results, name), nullptr) << "the own row";

    std::vector<ClassicEvent> classic_events;
    auto classic = api::getClassicApi();
    classic->setEventListener([&](const ClassicEvent& e) { classic_events.push_back(e); });
    classic->getRank();
    const ClassicEvent rank = wait_event(classic_events);
    ASSERT_TRUE(rank.as<ClassicRank>()) << rank.message.value_or("");
    expect_ranked(rank.as<ClassicRank>()->rows, user_id, static_cast<double>(score));
}

TEST_F(LiveRound, RoyaleRoundWithReportMeaningVoteAndDailyRanking) {
    auto made = wz::test::TestDataDir::create();
    ASSERT_TRUE(made.ok()) << made.error().message;
    auto dir = std::make_unique<wz::test::TestDataDir>(std::move(made.value()));
    auto legacy = LegacyServer::start("45,10,10", json::object(), dir.get());
    ASSERT_TRUE(legacy);
    json config;
    auto royale_server = start_royale_beside(*dir, "60,10,10", &config);
    ASSERT_TRUE(royale_server.ok()) << (royale_server.ok() ? "" : royale_server.error().message);
    connect(*dir, legacy->process().base_url(), royale_server.value()->base_url() + "/");
    royale::install_salt(config["salt"].get<std::string>());
    settings().setValue("global_game_mode", std::string("royale"));

    // Enough play for a score report: none in the first 15 s, none in the last 10.
    const wz::server::RoundClock royale_clock({60'000, 10'000, 10'000});
    wait_for_stage(royale_clock, wz::server::kStageGame, 30'000);
    enter_through_the_waiting_room(royale::kGameScene);
    const auto board_ms = engine->now_ms();

    auto found = words_on_board();
    ASSERT_FALSE(found.empty()) << "no word on the board";
    if (found.size() > 6) found.resize(6);
    // All but one word at once; the last one once reports are allowed.
    for (std::size_t i = 1; i < found.size(); ++i) trace(found[i].second);
    run_until([&] { return engine->now_ms() - board_ms > 16'000; }, 20);
    ASSERT_GT(timer().getTime(), 10) << "too little play left for a report";
    trace(found[0].second);
    auto& banner = *find_node<royale::LiveInfo>(view(), "liveInfo");
    EXPECT_TRUE(run_until([&] { return !banner.label().text()->empty(); }, 10)) << "no answer to the score report";
    const int score = find_node<classic::Points>(view(), "points")->get_points();
    EXPECT_GT(score, 0);

    ASSERT_TRUE(run_until([&] { return timer().getCurrrentStage() == classic::Stage::answers; }, 60)) << "no answers stage";
    EXPECT_EQ(settings().royale.getNumber("games_count"), 1);
    run_until([] { return false; }, 1);  // the list fades in
    engine::Node* row = find_text(all_words(), found[0].first);
    ASSERT_NE(row, nullptr);
    tap(row->world_bounds().centre());
    auto& meaning = *find_node<royale::WordDef>(view(), "wordDef");
    EXPECT_TRUE(run_until([&] { return *meaning.word_text().text() == found[0].first && meaning.alpha() > 0.99; }, 5))
        << "no meaning shown";
    auto& vote = *find_node<royale::BoardRate>(view(), "boardRate");
    tap(vote.thumb_up().world_bounds().centre());
    EXPECT_TRUE(vote.voted());

    ASSERT_TRUE(run_until([&] { return timer().getCurrrentStage() == classic::Stage::results; }, 15)) << "no results stage";
    EXPECT_GT(find_node<classic::Results>(view(), "results")->row_count(), 0u);

    std::vector<RoyaleEvent> royale_events;
    auto client = api::getRoyaleApi();
    client->setEventListener([&](const RoyaleEvent& e) { royale_events.push_back(e); });
    client->getRank(1);
    const RoyaleEvent rank = wait_event(royale_events);
    ASSERT_TRUE(rank.as<RoyaleRank>()) << rank.message.value_or("");
    const std::string user_id = settings().session.getString("user_id").value_or("");
    expect_ranked(rank.as<RoyaleRank>()->rows, user_id, static_cast<double>(score));
}

}  // namespace
}  // namespace wz::app
