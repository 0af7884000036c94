// Classic rounds driven in-process at exact moments, over a real SQLite
// database in a temporary directory and the real group committer.
#include "server/legacy/classic_rounds.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "common/utf8.h"
#include "common/word_rules.h"
#include "server/core/storage/sqlite_database.h"
#include "tests/server/legacy/test_words.h"
#include "tests/support/temp_dir.h"

namespace wz::legacy {
namespace {

using nlohmann::json;
using wz::server::Response;

// 8 s of play, 3 s of answers, 3 s of results: a 14 s round. Offsets below
// are from the start of a round.
const wz::server::StageLengths kStages{8000, 3000, 3000};
// 8000 ms of play plus the 2000 ms of posting.window_ms that SetUp configures. If one of them
// changes, this has to follow by hand.
constexpr std::int64_t kWindowClose = 10000;
// Play and answers together, 8000 + 3000.
constexpr std::int64_t kAnswersEnd = 11000;
// The sum of the three stages, 8000 + 3000 + 3000. It is also the divisor that turns a wall time
// into a round number.
constexpr std::int64_t kRound = 14000;
// Monday 4 January 2027, 00:00 in Warsaw (23:00 UTC the day before). The
// round below starts 8 s before it, so its play ends as the week turns.
constexpr std::int64_t kMonday = 1'799'017'200'000;

constexpr std::int64_t kAlice = 11, kBob = 12, kCarol = 13;

// Runs ClassicRounds without a server or a clock of its own: each call is told what time it is, so
// a test can stand on an exact millisecond without waiting. The hold callback notes the moment an
// answer should wait for and lets it go at once. Each test gets its own database with three
// players.
class ClassicRoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto db = wz::server::SqliteDatabase::open(dir_ / "legacy.db");
        ASSERT_TRUE(db.ok()) << db.error().message;
        db_ = std::move(db.value());
        ASSERT_TRUE(LegacyStore::create_schema(*db_).ok());
        store_ = std::make_unique<LegacyStore>(*db_);
        for (auto [id, name] : {std::pair(kAlice, "Alicja"), std::pair(kBob, "Bartek"), std::pair(kCarol, "Celina")}) {
            Player p;
            p.id = id;
            p.login_key = "phone-" + std::to_string(id);
            p.display_name = name;
            ASSERT_EQ(store_->create_player(p).value(), CreateOutcome::created);
        }
        committer_ = std::make_unique<wz::server::GroupCommitter>(*db_);
        settings_.stages = kStages;
        settings_.posting = {.early_ms = 2000, .window_ms = 2000};  // as load_settings makes them for 8 s of play
        settings_.board_secret = "test-board-secret-0123456789";
        // ClassicRounds gets the store and the committer by dereferenced pointer, so both have to
        // exist before it and outlive it; TearDown keeps to that order.
        rounds_ = std::make_unique<ClassicRounds>(
            settings_, *store_, *committer_, testing::test_dawg(),
            [](const std::string& a) { return "https://127.0.0.1:8441/avatars/" + (a.empty() ? "default.png" : a); },
            [this](std::int64_t at_ms, std::function<void()> fn) {
                {
                    // The callback may run on another thread than the test's, so the list is
                    // guarded. The entry is made before fn() runs, so it is in the list by the
                    // time post() returns, and the lock is released first, so fn() never runs
                    // under it.
                    std::lock_guard lock(held_mutex_);
                    held_until_.push_back(at_ms);
                }
                fn();
            });
        // Guards the arithmetic behind round_: if the clock counted rounds in another way, the
        // tests at the turn of the week would check the wrong moments.
        ASSERT_EQ(start(round_) + kStages.game_ms, kMonday);
    }
    void TearDown() override {
        // The committer stops first, so no write or callback is still running when the objects it
        // uses go. The others follow in the reverse of the order in which SetUp built them.
        committer_->stop();
        rounds_.reset();
        committer_.reset();
        store_.reset();
        db_.reset();
    }

    std::int64_t start(std::int64_t round) const { return rounds_->clock().round_start_ms(round); }
    std::int64_t at(std::int64_t offset) const { return start(round_) + offset; }
    static json body(const Response& r) { return json::parse(r.body); }

    // Sends the words as one comma-separated list and waits for the answer. The time is multiplied
    // by 1000 because answers() takes microseconds. The handler shares ownership of the promise,
    // so it stays alive as long as the handler does, even after this function has returned. A
    // handler that is never called would block the test here.
    Response post(std::int64_t player, const std::string& room, const std::vector<std::string>& words,
                  std::int64_t now_ms) {
        std::string list;
        for (const auto& w : words) list += (list.empty() ? "" : ",") + w;
        auto promise = std::make_shared<std::promise<Response>>();
        auto answered = promise->get_future();
        rounds_->answers(player, room, list, now_ms * 1000, [promise](Response r) { promise->set_value(std::move(r)); });
        return answered.get();
    }
    // Waits until every write submitted so far is committed and its `done` has run.
    void settle() {
        std::promise<void> promise;
        committer_->submit([](wz::server::Database&) { return wz::success(); }, [&](wz::Status) { promise.set_value(); });
        promise.get_future().wait();
    }
    // The moment each answer was held until, in the order they were handed on.
    std::vector<std::int64_t> held() {
        std::lock_guard lock(held_mutex_);
        return held_until_;
    }
    // The board's words of the room's round, each once; asked outside play, so nobody is counted in.
    std::vector<std::string> words_of(const std::string& room, std::int64_t round) {
        auto words = testing::board_words(body(rounds_->board(kCarol, room, start(round) + kStages.game_ms)));
        // std::unique removes neighbours only, so the list is sorted first. The order also makes
        // words.front() the same word whenever a room and round are asked for again.
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        return words;
    }
    // The points stored for the player's post of the round, if any.
    std::optional<int> stored_points(std::int64_t player, const std::string& room) {
        auto rows = store_->round_results(round_, room);
        EXPECT_TRUE(rows.ok());
        for (const auto& r : rows.value())
            if (r.player_id == player) return r.points;
        // No value means that no post was stored, which is not the same as a post worth 0 points.
        return std::nullopt;
    }

    // Declared first, so it is destroyed last, after the members that keep files in it. dir_ is
    // initialised from it and must stay below it.
    const wz::test::TempDir tmp_{"wz-classic-rounds"};
    const std::filesystem::path dir_ = tmp_.path();
    std::unique_ptr<wz::server::SqliteDatabase> db_;
    std::unique_ptr<LegacyStore> store_;
    std::unique_ptr<wz::server::GroupCommitter> committer_;
    LegacySettings settings_;
    std::unique_ptr<ClassicRounds> rounds_;
    std::mutex held_mutex_;
    std::vector<std::int64_t> held_until_;
    // Whole division: 1799017200000 / 14000 is 128501228 with 8000 ms left over, so this round
    // starts 8 s before Monday and its play ends at midnight.
    const std::int64_t round_ = kMonday / kRound;
};

// The points a post of these words should earn, from the shared word rules and not from the code
// under test. Each word of the list counts, so callers pass words without duplicates.
int points_of(const std::vector<std::string>& words) {
    int sum = 0;
    for (const auto& w : words) sum += wz::word_rules::classic_points(w);
    return sum;
}

TEST_F(ClassicRoundsTest, StatusAndBoardAtTheStageEdges) {
    struct Row {
        const char* name;
        std::int64_t at;
        std::int64_t round_left;  // status "Time"
        std::int64_t play_left;   // board "Time"; a player is counted only while it runs
    };
    // round_left is 14000 minus the offset and play_left is 8000 minus it, but not below 0: at
    // 7999 that gives 6001 and 1. At 14000 the next round has begun and both start over.
    const Row rows[] = {
        {"first ms of play", 0, 14000, 8000},
        {"last ms of play", 7999, 6001, 1},
        {"first ms of answers", 8000, 6000, 0},
        {"posting window's close", kWindowClose, 4000, 0},
        {"first ms of results", kAnswersEnd, 3000, 0},
        {"last ms of the round", 13999, 1, 0},
        {"next round", kRound, 14000, 8000},
    };
    int n = 0;
    for (const auto& row : rows) {
        // A room of its own for each row, so that the count of players starts at 0.
        const std::string room = "edges" + std::to_string(n++);
        auto before = body(rounds_->status(room, at(row.at)));
        EXPECT_EQ(before["Players"], 0) << row.name;
        EXPECT_EQ(before["Time"], row.round_left) << row.name;

        auto board = body(rounds_->board(kAlice, room, at(row.at)));
        EXPECT_EQ(board["Time"], row.play_left) << row.name;
        EXPECT_EQ(board["Letters"].size(), 16u) << row.name;
        rounds_->board(kAlice, room, at(row.at));  // the hedged second copy
        // The count may depend on a write that is still queued, so the queue is drained before the
        // status is read.
        settle();
        EXPECT_EQ(body(rounds_->status(room, at(row.at)))["Players"], row.play_left > 0 ? 1 : 0) << row.name;
    }
}

TEST_F(ClassicRoundsTest, AnswersAtEachMomentOfTheRound) {
    // What the store should hold for Alice afterwards: no row, the full list of this post, or the
    // single word of her earlier one.
    enum class Stored { nothing, this_post, the_earlier_one };
    struct Earlier {
        std::int64_t player;
        std::int64_t at;
    };
    struct Row {
        const char* name;
        std::vector<Earlier> earlier;  // posts of one word, each answered
        std::int64_t at;               // Alice posts every word of the board
        int status;
        std::int64_t held_until;       // for an answered post
        Stored stored;
    };
    // An answer is held until the window closes, or goes out at once if it has closed: a post at
    // 6000 waits until 10000, a repeat at 10500 waits no longer. After the close, a first post is
    // accepted while nobody else has posted; once Bob's answer is out, the word list is known and
    // Alice gets 409. Her own repeat is still answered, until the round ends, and leaves the
    // stored post as it was.
    const Row rows[] = {
        {"in play", {}, 5999, 409, 0, Stored::nothing},
        {"the last 2 s of play", {}, 6000, 200, kWindowClose, Stored::this_post},
        {"first ms of answers", {}, 8000, 200, kWindowClose, Stored::this_post},
        {"last ms of the window, after another's post", {{kBob, 9000}}, 9999, 200, kWindowClose, Stored::this_post},
        {"window closed, nobody posted", {}, kWindowClose, 200, kWindowClose, Stored::this_post},
        {"window closed, another's answer is out", {{kBob, 9000}}, kWindowClose, 409, 0, Stored::nothing},
        {"window closed, a repeat", {{kAlice, 9000}}, 10500, 200, 10500, Stored::the_earlier_one},
        {"results, a first post", {}, kAnswersEnd, 409, 0, Stored::nothing},
        {"results, a repeat", {{kAlice, 9000}}, 13999, 200, 13999, Stored::the_earlier_one},
        {"next round's play", {{kAlice, 9000}}, kRound, 409, 0, Stored::the_earlier_one},
    };
    int n = 0;
    for (const auto& row : rows) {
        const std::string room = "post0" + std::to_string(n++);
        const auto words = words_of(room, round_);
        // With a single word, the full list and the earlier one-word post would earn the same
        // points and the stored column would prove nothing.
        ASSERT_GE(words.size(), 2u) << row.name;
        for (const auto& e : row.earlier) ASSERT_EQ(post(e.player, room, {words.front()}, at(e.at)).status, 200) << row.name;

        // The earlier posts were held too, so the new entry is counted from here.
        const auto held_before = held().size();
        auto answer = post(kAlice, room, words, at(row.at));
        ASSERT_EQ(answer.status, row.status) << row.name << ": " << answer.body;
        if (row.status == 200) {
            ASSERT_EQ(held().size(), held_before + 1) << row.name;
            EXPECT_EQ(held().back(), at(row.held_until)) << row.name;
            auto b = body(answer);
            // The time left until the results when the answer goes out: 11000 - 10000 = 1000 for a
            // post in the window, and 0 for a repeat at 13999, where the difference would be
            // negative.
            EXPECT_EQ(b["Time"], std::max<std::int64_t>(0, kAnswersEnd - row.held_until)) << row.name;
            // One entry for each word of the board, also in the repeat rows, where the stored post
            // has a single word.
            EXPECT_EQ(b["Answers"].size(), words.size()) << row.name;
        } else {
            EXPECT_EQ(held().size(), held_before) << row.name << ": a refusal is not held";
        }
        std::optional<int> expected;
        if (row.stored == Stored::this_post) expected = points_of(words);
        if (row.stored == Stored::the_earlier_one) expected = points_of({words.front()});
        EXPECT_EQ(stored_points(kAlice, room), expected) << row.name;
    }
}

// A repeat of a durable post is answered from memory; an instance that has
// not seen the post (a restart, another server) answers it the same way
// through the committer.
TEST_F(ClassicRoundsTest, RepeatsOfADurablePostSkipTheCommitter) {
    const std::string room = "rpt001";
    const auto words = words_of(room, round_);
    auto first = post(kAlice, room, {words.front()}, at(9000));
    ASSERT_EQ(first.status, 200) << first.body;
    // The first post must be durable before the writes are counted, or a write still pending could
    // be taken for one made by the repeat.
    settle();
    const auto writes = committer_->stats().writes;
    // The repeat sends the whole list although the first post had one word. Its answer must still
    // match the first, so the new words gain nothing.
    auto repeat = post(kAlice, room, words, at(10500));
    ASSERT_EQ(repeat.status, 200) << repeat.body;
    EXPECT_EQ(committer_->stats().writes, writes) << "the repeat went through the committer";
    EXPECT_EQ(held().back(), at(10500));
    EXPECT_EQ(body(repeat)["Answers"], body(first)["Answers"]);
    EXPECT_EQ(post(kBob, room, words, at(10600)).status, 409) << "the list is out: Bob's first post is refused";

    // Shares the store and the committer with rounds_ but has seen no post, as after a restart.
    // Its hold callback runs the answer at once and keeps no record.
    ClassicRounds fresh(settings_, *store_, *committer_, testing::test_dawg(),
                        [](const std::string& a) { return a; }, [](std::int64_t, std::function<void()> fn) { fn(); });
    std::promise<Response> promise;
    // The handler refers to a promise on this stack, which is fine because the next line waits for
    // the answer before the scope ends.
    fresh.answers(kAlice, room, words.front(), at(10700) * 1000, [&](Response r) { promise.set_value(std::move(r)); });
    auto again = promise.get_future().get();
    ASSERT_EQ(again.status, 200) << again.body;
    // This instance has no memory of the post, so it must have gone through the committer to find
    // the stored one.
    EXPECT_GT(committer_->stats().writes, writes);
    EXPECT_EQ(body(again)["Answers"], body(first)["Answers"]);
    EXPECT_EQ(stored_points(kAlice, room), points_of({words.front()})) << "the first post stays the one that counts";
}

TEST_F(ClassicRoundsTest, ResultsOfTheRoundShownAtEachStage) {
    const std::string room = "rslt01";
    const auto words = words_of(room, round_);
    ASSERT_EQ(post(kAlice, room, words, at(6000)).status, 200);
    ASSERT_EQ(post(kBob, room, {words.front()}, at(9000)).status, 200);

    struct Row {
        const char* name;
        std::int64_t at;
        std::int64_t stage_left;  // "Time": answers and results, then results
        bool this_round;          // or the one before, which nobody played
    };
    // Time is what is left of the round once play is over, 14000 - 10999 = 3001, and 0 during
    // play. Play shows the round before: at 5000 that is one nobody played, and at 14000 it is the
    // round just finished, which is why the last row expects the table again.
    const Row rows[] = {
        {"in play: the round before", 5000, 0, false},
        {"first ms of answers", 8000, 6000, true},
        {"last ms of answers", 10999, 3001, true},
        {"first ms of results", kAnswersEnd, 3000, true},
        {"last ms of results", 13999, 1, true},
        {"next round's play", kRound, 0, true},
    };
    for (const auto& row : rows) {
        auto r = body(rounds_->results(kAlice, room, at(row.at)));
        EXPECT_EQ(r["Time"], row.stage_left) << row.name;
        EXPECT_EQ(r["UserId"], kAlice) << row.name;
        if (!row.this_round) {
            EXPECT_EQ(r["Place"], 0) << row.name;
            EXPECT_TRUE(r["Results"].empty()) << row.name;
            continue;
        }
        EXPECT_EQ(r["Place"], 1) << row.name;
        // Fatal, because the lines below index both entries.
        ASSERT_EQ(r["Results"].size(), 2u) << row.name;
        EXPECT_EQ(r["Results"][0]["UserId"], kAlice) << row.name;
        EXPECT_EQ(r["Results"][0]["Points"], points_of(words)) << row.name;
        EXPECT_EQ(r["Results"][1]["User"], "Bartek") << row.name;
        EXPECT_EQ(r["Results"][1]["Longest"], words.front()) << row.name;
    }
    // Place 0 stands for a player without a post in the round.
    EXPECT_EQ(body(rounds_->results(kCarol, room, at(12500)))["Place"], 0) << "posted nothing";

    // The finished round's table is kept, until a name it shows changes.
    ASSERT_TRUE(store_->rename(kBob, "Bartosz").value());
    // The rename went straight to the store, so the kept table still shows the old name. Code that
    // changes a name has to call forget_tables() as well, or finished rounds go on showing the old
    // one.
    EXPECT_EQ(body(rounds_->results(kAlice, room, at(kRound + 1)))["Results"][1]["User"], "Bartek");
    rounds_->forget_tables();
    EXPECT_EQ(body(rounds_->results(kAlice, room, at(kRound + 1)))["Results"][1]["User"], "Bartosz");
}

TEST_F(ClassicRoundsTest, PostsCountInTheWarsawWeekTheirRoundStartedIn) {
    const auto words = words_of("", round_);
    // Play ends on the stroke of Monday: a post of the window is Monday's in
    // wall time, but its round started on Sunday.
    ASSERT_EQ(post(kAlice, "", words, at(8000)).status, 200);
    const std::int64_t next = round_ + 1;
    const auto next_words = words_of("", next);
    // The next round starts 6 s into Monday, so Bob's post belongs to the new week by either
    // reckoning.
    ASSERT_EQ(post(kBob, "", {next_words.front()}, start(next) + 9000).status, 200);

    struct Row {
        const char* name;
        std::int64_t at;
        const char* title;
        std::int64_t ranked;  // the only ranked player
        int points;
    };
    // By ISO weeks, 2026 has 53 and Monday 4 January 2027 opens week 1. Both posts are stored
    // before either row is asked, so the time given to week_rank alone decides which week is
    // shown.
    const Row rows[] = {
        {"last ms of Sunday", kMonday - 1, "Tydzień 53", kAlice, points_of(words)},
        {"first ms of Monday", kMonday, "Tydzień 1", kBob, points_of({next_words.front()})},
    };
    for (const auto& row : rows) {
        // Both players ask: the list is the same for the two of them, while "Me" is about the one
        // who asks.
        for (std::int64_t asking : {kAlice, kBob}) {
            auto r = body(rounds_->week_rank(asking, row.at));
            EXPECT_EQ(r["Name"], row.title) << row.name;
            EXPECT_EQ(r["Total"], 1) << row.name;
            ASSERT_EQ(r["Rank"].size(), 1u) << row.name;
            EXPECT_EQ(r["Rank"][0]["User"]["Id"], row.ranked) << row.name;
            // Inside an entry, "Rank" carries the points; the position is in "Place".
            EXPECT_EQ(r["Rank"][0]["Rank"], row.points) << row.name;
            bool ranked = asking == row.ranked;
            // A player without points in that week still gets a "Me" entry with their id, with 0
            // for both place and points.
            EXPECT_EQ(r["Me"]["Place"], ranked ? 1 : 0) << row.name << ", asked by " << asking;
            EXPECT_EQ(r["Me"]["Rank"], ranked ? row.points : 0) << row.name << ", asked by " << asking;
            EXPECT_EQ(r["Me"]["User"]["Id"], asking) << row.name;
        }
    }
    EXPECT_EQ(rounds_->week_rank(99, kMonday).status, 401) << "an account gone since its token was checked";
}

}  // namespace
}  // namespace wz::legacy
