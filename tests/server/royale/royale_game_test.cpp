// The royale rounds driven in-process at exact moments, over a real SQLite
// database in a temporary directory and the real group committer.
#include "server/royale/royale_game.h"

#include <filesystem>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "common/md5.h"
#include "server/core/storage/group_committer.h"
#include "server/royale/round_boards.h"
#include "tests/server/support/backend_test.h"
#include "tests/server/royale/test_words.h"

namespace wz::royale {
namespace {

using nlohmann::json;
using wz::server::Response;

// The fixture hands this to RoundBoards, and the digest check appends it to each word. Both must
// use the same value, or no recomputed MD5 would match the board's.
constexpr const char* kSalt = "7f3c9a1e5b2d4";
// 60 s of play, 10 s of answers, 10 s of results: an 80 s round.
const wz::server::StageLengths kStages{60'000, 10'000, 10'000};

// The ids are strings here but come back as JSON numbers, so the checks below compare userId with
// 101, not "101". Bob and Karolina have empty avatars, which the expected rankings and results
// repeat as "".
const Player kAlice{"101", "Alicja", "https://127.0.0.1:8441/avatars/a.png"};
const Player kBob{"102", "Bob", ""};
const Player kCarol{"103", "Karolina", ""};

// Builds a whole game over the database that BackendTest provides. Each call takes its moment as
// an argument, so a test walks through rounds, and even back in time, without sleeping. Answers
// that the game would hold back are handed on at once, with the delay noted in held_ms_ for the
// tests to check.
class RoyaleGameTest : public wz::test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the lines below would go on to use *db_ even though its setup had failed.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RoyaleStore::create_schema(*db_).ok());
        committer_ = std::make_unique<wz::server::GroupCommitter>(*db_);
        // The dealing threshold of 15 words is what lets the tests index the first few words of a
        // board and assert at least 15 of them.
        boards_ = std::make_unique<RoundBoards>(test::short_words_dawg(), "test-board-secret-0123456789", kSalt,
                                                wz::server::DealerOptions{.min_words = 15, .max_attempts = 200});
        GameOptions options;
        options.stages = kStages;
        // The last argument is the game's means of answering later. This one records the requested
        // delay and runs the function straight away, so wait() returns without real time passing.
        game_ = std::make_unique<RoyaleGame>(*db_, *committer_, *boards_, RankingCalendar::create("Europe/Warsaw").value(),
                                             nullptr, options, [this](std::int64_t delay_ms, std::function<void()> fn) {
                                                 {
                                                     // The inner block releases the lock before fn()
                                                     // runs. fn() can complete the promise and wake the
                                                     // test, which may call held() and take this same
                                                     // mutex. The delay is pushed first, so it is already
                                                     // in the list when post() returns.
                                                     std::lock_guard lock(held_mutex_);
                                                     held_ms_.push_back(delay_ms);
                                                 }
                                                 fn();
                                             });
    }
    void TearDown() override {
        // The pointer is null when SetUp gave up early. The committer is stopped while the game
        // still exists, so that it is no longer at work when the game goes.
        if (committer_) committer_->stop();
        // The game was built on *committer_, so it has to go first. The base TearDown comes last
        // because the committer and the game both use its database.
        game_.reset();
        committer_.reset();
        BackendTest::TearDown();
    }

    // Runs an asynchronous operation and waits for its one answer.
    static Response wait(const std::function<void(wz::server::Reply)>& operation) {
        // A std::promise cannot be copied, and a lambda that captured one directly could not be
        // stored in a std::function. The shared_ptr keeps the callback copyable and the promise
        // alive until the reply arrives.
        auto promise = std::make_shared<std::promise<Response>>();
        auto future = promise->get_future();
        // A second reply would make set_value throw, so an operation answered twice does not pass
        // unnoticed.
        operation([promise](Response r) { promise->set_value(std::move(r)); });
        // Blocks without a time limit: an operation that keeps its reply and never calls it hangs
        // the test here.
        return future.get();
    }
    // Parsing throws on a body that is not JSON. This is why many tests assert the status first
    // and print the raw body on failure.
    static json body(const Response& r) { return json::parse(r.body); }

    std::int64_t start(std::int64_t round) const { return game_->clock().round_start_ms(round); }
    std::int64_t in_game(std::int64_t round, std::int64_t ms = 1000) const { return start(round) + ms; }
    // With the default of 1,000 ms this is 61,000 ms after the round starts: 60,000 of play and
    // one second of answers.
    std::int64_t in_answers(std::int64_t round, std::int64_t ms = 1000) const { return start(round) + kStages.game_ms + ms; }
    // By default 71,000 ms after the round starts, nine seconds before the next round.
    std::int64_t in_results(std::int64_t round, std::int64_t ms = 1000) const {
        return start(round) + kStages.game_ms + kStages.answers_ms + ms;
    }

    // The lambdas in these helpers capture by reference, which holds because wait() calls the
    // operation before it returns.
    Response join(const Player& p, std::int64_t now) {
        return wait([&](auto reply) { game_->join(p, now, std::move(reply)); });
    }
    Response report(const Player& p, const std::string& text, std::int64_t now) {
        return wait([&](auto reply) { game_->report_points(p, text, now, std::move(reply)); });
    }
    // Takes JSON and serialises it, so it can send only well-formed text. Tests of malformed
    // bodies call post_answers directly.
    Response post(const Player& p, const json& words, std::int64_t now) {
        return wait([&](auto reply) { game_->post_answers(p, words.dump(), now, std::move(reply)); });
    }
    Response vote(const Player& p, std::int64_t board, int v, std::int64_t now) {
        return wait([&](auto reply) { game_->vote(p, board, v, now, std::move(reply)); });
    }

    // How long each answer was held back, in the order they were handed on.
    std::vector<std::int64_t> held() {
        // Returns a copy made under the lock, so the caller can read it while other answers are
        // still being handed on.
        std::lock_guard lock(held_mutex_);
        return held_ms_;
    }

    std::mutex held_mutex_;
    std::vector<std::int64_t> held_ms_;
    std::unique_ptr<wz::server::GroupCommitter> committer_;
    std::unique_ptr<RoundBoards> boards_;
    std::unique_ptr<RoyaleGame> game_;
    // At 80,000 ms a round, 22,000,000 rounds make 1,760,000,000,000 ms since the epoch, which
    // falls in October 2025.
    const std::int64_t round_ = 22'000'000;  // some round in 2025
};

INSTANTIATE_TEST_SUITE_P(Backends, RoyaleGameTest, wz::test::kBothBackends, wz::test::BackendName());

TEST_P(RoyaleGameTest, EveryPlayerOfARoundGetsTheSameBoardAndJoinsOnce) {
    // Asking just before the join matters: a count remembered from this call must not be served
    // 200 ms later, when Alice is in.
    EXPECT_EQ(body(game_->status(in_game(round_, 4900)))["players"], 0);
    auto first = join(kAlice, in_game(round_, 5000));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(body(game_->status(in_game(round_, 5100)))["players"], 1) << "a join counts at once, not a second later";
    auto a = body(first);
    EXPECT_EQ(a["boardId"], round_);
    EXPECT_EQ(a["letters"].size(), 16u);
    // The time a joiner gets runs to the end of play: 60,000 - 5,000 = 55,000 ms.
    EXPECT_EQ(a["time"], kStages.game_ms - 5000);
    EXPECT_EQ(a["highScore"], 0);
    // Repeating a join succeeds but must not add a player. After three joins by two people, the
    // status below counts two.
    EXPECT_EQ(join(kAlice, in_game(round_, 8000)).status, 200) << "a hedged second copy";
    auto b = body(join(kBob, in_game(round_, 9000)));
    EXPECT_EQ(b["letters"], a["letters"]);
    EXPECT_EQ(b["hashs"], a["hashs"]);
    const std::int64_t round_ms = kStages.game_ms + kStages.answers_ms + kStages.results_ms;
    // The time in the status runs to the end of the whole round, not of play: 80,000 - 10,000 =
    // 70,000 ms.
    EXPECT_EQ(body(game_->status(in_game(round_, 10000))), json({{"players", 2}, {"time", round_ms - 10000}}));

    // The digests are the salted MD5 of the board's words, and the board's
    // points add up the points they carry.
    auto board = boards_->get(round_);
    ASSERT_GE(board->words.size(), 15u);
    int total = 0;
    for (std::size_t i = 0; i < board->words.size(); ++i) {
        // Digests come in the order of the board's words, and each is the MD5 of the word followed
        // by the salt. Reordering either list breaks this pairing by index.
        EXPECT_EQ(a["hashs"][i]["hash"], md5_hex(board->words[i] + kSalt)) << board->words[i];
        EXPECT_GE(a["hashs"][i]["points"].get<int>(), 3) << board->words[i];
        total += a["hashs"][i]["points"].get<int>();
    }
    EXPECT_EQ(a["points"], total);

    // After play nobody joins: the app is told there is no time left.
    auto late = body(join(kCarol, in_answers(round_)));
    // Carol is answered with a body rather than refused, yet she does not become a player: the
    // count below stays at two.
    EXPECT_EQ(late["time"], 0);
    EXPECT_EQ(body(game_->status(in_answers(round_)))["players"], 2);
    // One second into answers, 9,000 ms of them and 10,000 ms of results remain: 19,000 ms.
    EXPECT_EQ(body(game_->status(in_answers(round_)))["time"], kStages.answers_ms + kStages.results_ms - 1000);
    EXPECT_NE(body(join(kAlice, in_game(round_ + 1)))["letters"], a["letters"]) << "the next round deals anew";
}

// Follows two running totals through a round. The place depends on both players' reports, so the
// order of the calls is part of the test.
TEST_P(RoyaleGameTest, ScoreReportsAreCappedAndAnsweredWithPlaceAndMessage) {
    auto total = boards_->get(round_)->total_points;
    auto first = report(kAlice, R"({"points": 10})", in_game(round_, 16000));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(body(first), json({{"place", 1}, {"message", {{"text", "Prowadzisz!"}}}}));
    // Claims 1,000 points more than the board holds. The later tie with Alice at exactly the total
    // shows that the surplus was cut off.
    auto bob = body(report(kBob, json{{"points", total + 1000}}.dump(), in_game(round_, 17000)));
    EXPECT_EQ(bob["place"], 1);
    // Alice's points are unchanged, but Bob has passed her. With prevPlace 1 and a new place of 2,
    // the message speaks of a drop.
    auto alice = body(report(kAlice, R"({"points": 10, "prevPlace": 1})", in_game(round_, 22000)));
    EXPECT_EQ(alice, json({{"place", 2}, {"message", {{"text", "Spadek na 2. miejsce"}}}}));
    // A report that overtook a later one does not lower the total.
    EXPECT_EQ(body(report(kAlice, R"({"points": 4, "prevPlace": 2})", in_game(round_, 23000)))["place"], 2);
    // Bob's report was capped at the board's total: reaching it ties him.
    auto level = body(report(kAlice, json{{"points", total}, {"prevPlace", 2}}.dump(), in_game(round_, 28000)));
    // Equal totals share the better place, so catching up with Bob is enough to be told that she
    // leads.
    EXPECT_EQ(level["place"], 1);
    EXPECT_EQ(level["message"]["text"], "Prowadzisz!");

    // Reports only steer the running place: results count posted words, and
    // neither player posted any.
    auto results = body(game_->results(kAlice, in_results(round_)));
    // Neither player called join. A score report alone is enough to be listed in the round's
    // results.
    ASSERT_EQ(results["results"].size(), 2u);
    EXPECT_EQ(results["results"][0]["points"], 0);
    EXPECT_EQ(results["results"][1]["points"], 0);
    // Both finished with zero points, and such players are left out of the ranking.
    EXPECT_EQ(body(game_->ranking(RankingPeriod::day, in_results(round_)))["totalCount"], 0);

    // The same body was accepted during play, so the 409 comes from the stage.
    EXPECT_EQ(report(kAlice, R"({"points": 10})", in_answers(round_)).status, 409);
    const char* bad_bodies[] = {"", "[]", "{}", R"({"points": -1})", R"({"points": "5"})", R"({"points": 1.5})",
                                R"({"points": 5, "prevPlace": "x"})", R"({"points": 5, "prevPlace": -2})", "{\"points\": 5"};
    // Sent during play of a fresh round, when a proper report would be accepted, so each 400 is
    // due to the body itself.
    for (const char* text : bad_bodies) EXPECT_EQ(report(kAlice, text, in_game(round_ + 1)).status, 400) << text;
}

TEST_P(RoyaleGameTest, PostedWordsAreJudgedByTheServerAndARepeatChangesNothing) {
    auto board = boards_->get(round_);
    ASSERT_GE(board->words.size(), 3u);
    // The size check above keeps these three at different positions. w2 is held back for the
    // second post, where it must not be counted.
    const std::string w0 = board->words.front(), w1 = board->words.back(), w2 = board->words[1];
    // Lower case is the same word; a repeat and a word not on the board count nothing.
    json words = {w0, utf8::lower(w1), "XYZQ", w0};
    ASSERT_EQ(report(kAlice, R"({"points": 999})", in_game(round_, 20000)).status, 200);
    auto first = post(kAlice, words, in_answers(round_, 500));
    ASSERT_EQ(first.status, 200) << first.body;
    auto answer = body(first);
    // The list leaves 2,000 ms after play ends. Though Alice posted at 500 ms, she is told 10,000
    // - 2,000 = 8,000 ms, which is what is left when the answer reaches her.
    EXPECT_EQ(answer["time"], kStages.answers_ms - 2000) << "counted from the window's close, when it leaves";
    ASSERT_EQ(answer["answers"].size(), board->words.size());
    std::size_t found = 0;
    for (std::size_t i = 0; i < board->words.size(); ++i) {
        EXPECT_EQ(answer["answers"][i]["word"], board->words[i]) << "in the board's order, grouped by length";
        bool expected = board->words[i] == w0 || board->words[i] == w1;
        EXPECT_EQ(answer["answers"][i]["found"], expected) << board->words[i];
        found += answer["answers"][i]["found"].get<bool>();
    }
    // Four entries were posted, but the repeated w0 and the unknown XYZQ add nothing, which leaves
    // two.
    EXPECT_EQ(found, 2u);

    // This copy differs from the first and comes after the window. It still gets 200, with the
    // judgement of the first post and w2 not found.
    auto again = post(kAlice, json{w2}, in_answers(round_, 3500));
    ASSERT_EQ(again.status, 200);
    auto repeated = body(again);
    EXPECT_EQ(repeated["answers"], answer["answers"]) << "the second copy changes nothing";

    auto results = body(game_->results(kAlice, in_results(round_)));
    ASSERT_EQ(results["results"].size(), 1u);
    EXPECT_EQ(results["results"][0]["points"], board->points_of(w0) + board->points_of(w1))
        << "the server's judging, not the reported 999";
    // Length is counted in characters, because Polish letters take two bytes in UTF-8. The strict
    // comparison expects w0 when both words are equally long.
    EXPECT_EQ(results["results"][0]["longest"], utf8::length(w1) > utf8::length(w0) ? w1 : w0);

    // While play runs, words cannot be posted; in its last moments they can
    // (the app's clock may be ahead).
    EXPECT_EQ(post(kBob, json{w0}, in_game(round_ + 1, 5000)).status, 409);
    // One second before play ends a post is already taken, while at 5,000 ms it is refused with
    // 409.
    EXPECT_EQ(post(kBob, json{w0}, start(round_ + 1) + kStages.game_ms - 1000).status, 200);
    // Wrong JSON types, arrays with an element that is not a string, and cut-off text. They arrive
    // one second into answers, when a proper post would be accepted.
    for (const char* text : {"", "{}", "\"KOT\"", "[1]", "[\"KOT\", null]", "[\"KOT\""})
        EXPECT_EQ(wait([&](auto reply) { game_->post_answers(kCarol, text, in_answers(round_ + 2), std::move(reply)); }).status,
                  400)
            << text;
}

// The window closes 2,000 ms after play. Until then posts are accepted but their answers wait, so
// nobody sees the words in time to post them. Once the list is out, a first post is refused and a
// repeat gets its old answer.
TEST_P(RoyaleGameTest, TheWordListLeavesWhenTheWindowClosesAndIsNoUseToACopier) {
    const auto& words = boards_->get(round_)->words;
    const json all = words;
    const std::int64_t play_end = start(round_) + kStages.game_ms;
    const Player kCopier{"104", "Kopista", ""};
    struct Row {
        const char* name;
        const Player& player;
        json posted;
        std::int64_t at;
        int status;
        std::int64_t held_ms;  // -1: refused, nothing handed on
    };
    // The rows run in order against one game, and the later ones rely on posts made earlier. Each
    // hold ends at play_end + 2,000: a post at -1,000 waits 3,000 ms, one at +500 waits 1,500 and
    // one at +1,500 waits 500.
    const Row rows[] = {
        {"last moments of play", kAlice, json{words[0]}, play_end - 1000, 200, 3000},
        {"just after play", kBob, json{words[1]}, play_end + 500, 200, 1500},
        {"a hedged copy in the window", kAlice, json{words[0]}, play_end + 1500, 200, 500},
        {"the whole list once it is out", kCopier, all, play_end + 2500, 409, -1},
        {"a repeat after the window", kBob, json{words[1]}, play_end + 3000, 200, 0},
        {"a first post in the results stage", kCopier, all, in_results(round_), 409, -1},
        {"a repeat in the results stage", kAlice, json{words[0]}, in_results(round_), 200, 0},
    };
    for (const auto& row : rows) {
        // The list of delays grows over the whole test, so each row compares with the count before
        // its own post.
        const std::size_t before = held().size();
        auto answer = post(row.player, row.posted, row.at);
        ASSERT_EQ(answer.status, row.status) << row.name << ": " << answer.body.substr(0, 200);
        // A refusal does not go through the delay function at all, so the list must not have
        // grown.
        if (row.held_ms < 0) {
            EXPECT_EQ(held().size(), before) << row.name;
            continue;
        }
        ASSERT_EQ(held().size(), before + 1) << row.name;
        EXPECT_EQ(held().back(), row.held_ms) << row.name << ": released at the window's close";
        const auto found = body(answer)["answers"];
        ASSERT_EQ(found.size(), words.size()) << row.name;
        int counted = 0;
        for (const auto& entry : found) counted += entry["found"].get<bool>();
        // Each accepted post here held one word, so a count of one also shows that a repeat got
        // that player's own judgement.
        EXPECT_EQ(counted, 1) << row.name << ": the player's own post, unchanged";
    }
    auto results = body(game_->results(kAlice, in_results(round_, 2000)));
    ASSERT_EQ(results["results"].size(), 2u) << "the copier is nowhere";
    for (const auto& row : results["results"]) EXPECT_NE(row["userId"], 104);
}

TEST_P(RoyaleGameTest, AFirstPostAfterTheWindowCountsOnlyInARoundNobodyPostedIn) {
    const auto& words = boards_->get(round_)->words;
    // 4,000 ms after play, which is 2,000 ms past the window's close but still in the answers
    // stage.
    const std::int64_t late = start(round_) + kStages.game_ms + 4000;
    auto first = post(kAlice, json{words[0]}, late);
    ASSERT_EQ(first.status, 200) << "nobody has had the list yet: " << first.body;
    // An answer with no wait still passes through the delay function, with a delay of zero.
    EXPECT_EQ(held().back(), 0) << "nothing to wait for";
    // Alice's answer has carried the list out 100 ms earlier, so the same word from Bob now comes
    // too late.
    EXPECT_EQ(post(kBob, json{words[0]}, late + 100).status, 409);
    EXPECT_EQ(post(kCarol, json{words[0]}, in_results(round_ + 1)).status, 409) << "results: not even in an empty round";
    EXPECT_EQ(body(game_->results(kCarol, in_results(round_ + 1)))["results"].size(), 0u);
}

TEST_P(RoyaleGameTest, ResultsListEveryoneInPlaceOrderWithTheRequestersPlace) {
    auto board = boards_->get(round_);
    const auto& words = board->words;
    ASSERT_EQ(join(kAlice, in_game(round_)).status, 200);  // joins and scores nothing
    ASSERT_EQ(post(kBob, json{words[0]}, in_answers(round_)).status, 200);
    // Carol's words include Bob's one and add two more. Each word is worth points, so she is ahead
    // of him on whatever board is dealt.
    ASSERT_EQ(post(kCarol, json{words[0], words[1], words[2]}, in_answers(round_)).status, 200);

    auto results = body(game_->results(kAlice, in_results(round_, 2000)));
    EXPECT_EQ(results["time"], kStages.results_ms - 2000);
    EXPECT_EQ(results["userId"], 101);
    EXPECT_EQ(results["place"], 3);
    ASSERT_EQ(results["results"].size(), 3u);
    EXPECT_EQ(results["results"][0]["user"], "Karolina");
    EXPECT_EQ(results["results"][1]["user"], "Bob");
    // Compares the whole entry: a player without words is still listed, with zero points and an
    // empty longest word.
    EXPECT_EQ(results["results"][2], json({{"userId", 101}, {"user", "Alicja"}, {"avatar", kAlice.avatar},
                                           {"points", 0}, {"longest", ""}}));

    // A late copy early in the next round still gets this round; later it is refused.
    EXPECT_EQ(body(game_->results(kBob, in_game(round_ + 1, 3000)))["place"], 2);
    // The results stage that this answer belongs to is over, so no time is left.
    EXPECT_EQ(body(game_->results(kBob, in_game(round_ + 1, 3000)))["time"], 0);
    EXPECT_EQ(game_->results(kBob, in_game(round_ + 1, 30000)).status, 409);
    // By the answers stage, results mean the current round again. Nobody has played that one, so
    // the list is empty.
    EXPECT_EQ(body(game_->results(kBob, in_answers(round_ + 1)))["results"].size(), 0u);

    // The best round so far comes back with the next board.
    EXPECT_EQ(body(join(kCarol, in_game(round_ + 1)))["highScore"],
              board->points_of(words[0]) + board->points_of(words[1]) + board->points_of(words[2]));
}

TEST_P(RoyaleGameTest, RankingsCountFinishedRoundsOfTheWarsawDayWeekAndMonth) {
    // Local midnight between Saturday 31 January and Sunday 1 February 2026
    // (23:00 UTC): same week, new day, new month.
    const std::int64_t midnight = 1769900400000;  // 2026-01-31T23:00:00Z
    // The round length divides this midnight exactly: 1,769,900,400,000 / 80,000 = 22,123,755. The
    // round before starts 80 s before midnight and the one after starts 80 s past it, with the
    // midnight round itself unused.
    const std::int64_t length = game_->clock().round_length_ms();
    const std::int64_t before = midnight / length - 1;  // starts before midnight
    const std::int64_t after = before + 2;              // starts after it
    ASSERT_LT(start(before + 1), midnight + length);
    auto words = boards_->get(before)->words;
    ASSERT_EQ(post(kAlice, json{words[0], words[1]}, in_answers(before)).status, 200);
    auto later = boards_->get(after)->words;
    ASSERT_EQ(post(kBob, json{later[0]}, in_answers(after)).status, 200);
    const int alice_points = boards_->get(before)->points_of(words[0]) + boards_->get(before)->points_of(words[1]);
    const int bob_points = boards_->get(after)->points_of(later[0]);

    const std::int64_t now = in_results(after);
    auto day = body(game_->ranking(RankingPeriod::day, now));
    EXPECT_EQ(day, json({{"totalCount", 1}, {"items", {{{"id", 102}, {"displayName", "Bob"}, {"avatar", ""}, {"points", bob_points}}}}}));
    EXPECT_EQ(body(game_->ranking(RankingPeriod::month, now))["totalCount"], 1);
    auto week = body(game_->ranking(RankingPeriod::week, now));
    ASSERT_EQ(week["totalCount"], 2);
    // Which of the two scored more depends on the boards dealt, so the test checks the descending
    // order without naming the players.
    EXPECT_EQ(week["items"][0]["points"], std::max(alice_points, bob_points));
    EXPECT_EQ(week["items"][1]["points"], std::min(alice_points, bob_points));
    // The day before, only Alice played.
    auto yesterday = body(game_->ranking(RankingPeriod::day, in_results(before)));
    EXPECT_EQ(yesterday["items"][0]["id"], 101);
    EXPECT_EQ(yesterday["items"][0]["points"], alice_points);

    // A round counts only once its play is over: words posted in its last
    // moments wait for the end of play.
    auto next = boards_->get(after + 1)->words;
    ASSERT_EQ(post(kCarol, json{next[0]}, start(after + 1) + kStages.game_ms - 500).status, 200);
    // Carol's words were stored 100 ms earlier, but 400 ms of play remain, so she is not counted
    // yet.
    EXPECT_EQ(body(game_->ranking(RankingPeriod::day, start(after + 1) + kStages.game_ms - 400))["totalCount"], 1);
    EXPECT_EQ(body(game_->ranking(RankingPeriod::day, in_answers(after + 1)))["totalCount"], 2);
}

TEST_P(RoyaleGameTest, EachPlayerVotesOnceOnABoard) {
    auto first = vote(kAlice, round_, 1, in_answers(round_));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(body(first)["counted"], true);
    // A second vote is answered, not refused, but has no effect. The stored value checked below is
    // still the first one.
    EXPECT_EQ(body(vote(kAlice, round_, -1, in_answers(round_, 2000)))["counted"], false);
    EXPECT_EQ(body(vote(kBob, round_, -1, in_answers(round_)))["counted"], true);
    EXPECT_EQ(RoyaleStore::stored_vote(*db_, round_, kAlice.user_id).value(), std::optional<int>(1));
    EXPECT_EQ(RoyaleStore::stored_vote(*db_, round_, kBob.user_id).value(), std::optional<int>(-1));
    // The board number is judged against the moment of the call, and at this moment the next round
    // has not begun.
    EXPECT_EQ(vote(kAlice, round_ + 1, 1, in_answers(round_)).status, 404) << "a board not dealt yet";
    EXPECT_EQ(vote(kAlice, -1, 1, in_answers(round_)).status, 404);
}

}  // namespace
}  // namespace wz::royale
