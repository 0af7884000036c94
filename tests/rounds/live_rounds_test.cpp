// Whole rounds against the real legacy and royale programs on loopback, on
// the server's real clock: in through the waiting room's "GRAJ TERAZ", real
// words of the dealt board traced through touches at the tiles' centres,
// then the answers, the results and the ranking.
#include <gtest/gtest.h>

#include "client/app/api/api.h"
#include "client/app/controls/classic/points.h"
#include "client/app/controls/classic/results.h"
#include "client/app/controls/royale/boardRate.h"
#include "client/app/controls/royale/liveInfo.h"
#include "client/app/controls/royale/wordDef.h"
#include "client/app/helpers/settings.h"
#include "client/engine/image.h"
#include "client/engine/text.h"
#include "tests/rounds/live_round.h"

namespace wz::app {
namespace {

using nlohmann::json;
using namespace wz::legacy::testing;

using testing::find_node;
using testing::find_text;
using testing::expect_ranked;
using testing::LiveRound;

TEST_F(LiveRound, ClassicRoundFromTheWaitingRoomToTheWeeklyRanking) {
    auto legacy = LegacyServer::start("45,10,10");
    ASSERT_TRUE(legacy);
    // No royale program runs in this test, so the royale address is just a loopback port that the
    // classic round does not need.
    connect(legacy->dir(), legacy->process().base_url(), "https://127.0.0.1:1/");

    // The last six digits of the wall clock make names differ between runs: 1700000123456 ms gives
    // Gracz123456.
    const std::string name = "Gracz" + std::to_string(wall_ms() % 1000000);
    std::vector<ApiEvent> account_events;
    auto account = api::getAccountApi();
    account->setEventListener([&](const ApiEvent& e) { account_events.push_back(e); });
    account->registerEmail(name, name + "@example.com", "tajne-haslo-1");
    // wait_event counts from the events present when it is called, so it must follow the request
    // before any frame runs; otherwise it would wait for a second event.
    const ApiEvent registered = wait_event(account_events);
    ASSERT_EQ(registered.code, 200) << registered.message.value_or("");
    const std::string user_id = settings().session.getString("user_id").value_or("");
    settings().setValue("global_game_mode", std::string("classic"));

    // "GRAJ TERAZ" shows while 45 s of the 65-second round remain.
    wait_for_stage(legacy->clock(), wz::server::kStageGame, 27'000);
    enter_through_the_waiting_room(classic::kGameScene);

    // The score is summed on the client side from the word rules, which makes the ranking check at
    // the end a comparison with the server's own count.
    const auto [traced, score] = trace_words(6);
    ASSERT_FALSE(traced.empty()) << "no word on the board";
    EXPECT_EQ(wz::app::testing::visible_texts(words().found_list()), traced);

    // The limit of 50 s covers the whole 45 s of play; the 15 s further down cover the 10 s
    // answers stage.
    ASSERT_TRUE(run_until([&] { return timer().getCurrrentStage() == classic::Stage::answers; }, 50)) << "no answers stage";
    // The condition is never true, so this simply runs frames for a second, and its false result
    // is expected.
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
    // A wait that timed out returns an empty event, so this check must come before the rows are
    // read.
    ASSERT_TRUE(rank.as<ClassicRank>()) << rank.message.value_or("");
    // The account was registered in this test, so its weekly total is exactly this round's points.
    expect_ranked(rank.as<ClassicRank>()->rows, user_id, static_cast<double>(score));
}

TEST_F(LiveRound, RoyaleRoundWithReportMeaningVoteAndDailyRanking) {
    auto made = wz::test::TestDataDir::create();
    ASSERT_TRUE(made.ok()) << made.error().message;
    // Both servers work in this directory. It is declared before them and therefore destroyed
    // after them.
    auto dir = std::make_unique<wz::test::TestDataDir>(std::move(made.value()));
    auto legacy = LegacyServer::start("45,10,10", json::object(), dir.get());
    ASSERT_TRUE(legacy);
    json config;
    auto royale_server = start_royale_beside(*dir, "60,10,10", &config);
    ASSERT_TRUE(royale_server.ok()) << (royale_server.ok() ? "" : royale_server.error().message);
    connect(*dir, legacy->process().base_url(), royale_server.value()->base_url() + "/");
    // The salt comes from the config that the server start filled in. Royale digests depend on it,
    // so with another salt the client would reject the words of the board.
    royale::install_salt(config["salt"].get<std::string>());
    settings().setValue("global_game_mode", std::string("royale"));

    // Enough play for a score report: none in the first 15 s, none in the last 10.
    const wz::server::RoundClock royale_clock({60'000, 10'000, 10'000});
    wait_for_stage(royale_clock, wz::server::kStageGame, 30'000);
    enter_through_the_waiting_room(royale::kGameScene);
    const auto board_ms = engine->now_ms();

    auto found = words_on_board();
    ASSERT_FALSE(found.empty()) << "no word on the board";
    // Word 0 is held back for the report, so a board with a single word still works: the loop then
    // traces nothing.
    if (found.size() > 6) found.resize(6);
    // All but one word at once; the last one once reports are allowed.
    for (std::size_t i = 1; i < found.size(); ++i) trace(found[i].second);
    // Passes the first 15 s with a second to spare. The result is not checked, as the next line
    // tests what matters, the play that is left.
    run_until([&] { return engine->now_ms() - board_ms > 16'000; }, 20);
    ASSERT_GT(timer().getTime(), 10) << "too little play left for a report";
    trace(found[0].second);
    auto& banner = *find_node<royale::LiveInfo>(view(), "liveInfo");
    EXPECT_TRUE(run_until([&] { return !banner.label().text()->empty(); }, 10)) << "no answer to the score report";
    // Read from the client after the last trace; the ranking must later show the same number.
    const int score = find_node<classic::Points>(view(), "points")->get_points();
    EXPECT_GT(score, 0);

    ASSERT_TRUE(run_until([&] { return timer().getCurrrentStage() == classic::Stage::answers; }, 60)) << "no answers stage";
    EXPECT_EQ(settings().royale.getNumber("games_count"), 1);
    run_until([] { return false; }, 1);  // the list fades in
    engine::Node* row = find_text(all_words(), found[0].first);
    ASSERT_NE(row, nullptr);
    tap(row->world_bounds().centre());
    auto& meaning = *find_node<royale::WordDef>(view(), "wordDef");
    // The word alone is not enough: the panel must also have finished fading in.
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
    // This test registers no account itself, so the id is read from the session after the round
    // has been played.
    const std::string user_id = settings().session.getString("user_id").value_or("");
    expect_ranked(rank.as<RoyaleRank>()->rows, user_id, static_cast<double>(score));
}

}  // namespace
}  // namespace wz::app
