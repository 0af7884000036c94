// Three instances of each server on one PostgreSQL behind HAProxy, started by
// scripts/start-fleet. Every client below opens a new connection, which the
// balancer hands to the next instance, so the requests of one player spread
// over all three; what they get must be what one server would give.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "common/md5.h"
#include "common/word_rules.h"
#include "server/core/words/alphabet.h"
#include "server/core/words/scoring.h"
#include "tests/server/fleet/fleet.h"
#include "tests/server/legacy/legacy_fixture.h"

namespace wz::test {
namespace {

using nlohmann::json;
namespace lt = wz::legacy::testing;

constexpr int kInstances = 3;
// The same lengths in milliseconds as the "8,4,4" seconds passed to Fleet::start. The tests work
// out the current stage from this clock, so both must change together or requests land in the
// wrong stage.
const wz::server::RoundClock kClock({8000, 4000, 4000});

// Waits until the stage has run at least `ran_ms` (and is still on).
void wait_into_stage(std::string_view stage, std::int64_t ran_ms) {
    const auto lengths = kClock.lengths();
    const std::int64_t length = stage == "game" ? lengths.game_ms : stage == "answers" ? lengths.answers_ms
                                                                                       : lengths.results_ms;
    lt::wait_for_stage(kClock, stage, 0);
    // Time run is the length minus the time left: for "answers" with ran_ms 100, the loop ends
    // once 3900 of the 4000 ms or less are left. If the stage slips by meanwhile, it waits for the
    // next round's. ran_ms has to be below the stage's length, or the condition can't be met.
    while (kClock.at(lt::wall_ms()).stage != stage || length - kClock.at(lt::wall_ms()).ms_left_in_stage < ran_ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Runs fn(i) for every i at once, as players posting in the same moment.
void at_once(int n, const std::function<void(int)>& fn) {
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) threads.emplace_back(fn, i);
    // Joining before the return lets callers pass lambdas that capture their locals by reference,
    // and lets them read the results without a lock.
    for (auto& t : threads) t.join();
}

// The same answer from every instance: `n` new connections, one part of each body.
std::vector<json> asked_everywhere(const std::function<std::unique_ptr<HttpsClient>()>& client,
                                   const std::string& path, const Headers& headers, const std::string& part) {
    std::vector<json> parts;
    for (int i = 0; i < kInstances; ++i) {
        // A client made anew in each pass means a new connection, and with it the next instance.
        // One client kept for the whole loop could stay with a single instance.
        auto r = client()->get(path, headers);
        EXPECT_EQ(r.status, 200) << path << ": " << r.body;
        parts.push_back(r.json()[part]);
    }
    return parts;
}

// Royale words are judged by salted digests of the upper-case word.
std::vector<std::string> royale_words(const json& board, const std::string& salt) {
    // The board carries digests instead of words, so the words are found backwards: the test
    // dictionary is walked, and a word is kept when the MD5 of its upper-case form plus salt is
    // among the digests. The salt must be the one the server uses, otherwise the list comes out
    // empty.
    std::set<std::string> digests;
    for (const auto& entry : board["hashs"]) digests.insert(entry["hash"].get<std::string>());
    std::vector<std::string> words;
    lt::test_dawg().for_each_word([&](std::span<const wz::server::alphabet::Letter> letters) {
        std::string upper = wz::server::alphabet::to_upper(letters);
        if (digests.count(wz::md5_hex(upper + salt))) words.push_back(upper);
    });
    return words;
}

// One fleet serves the whole suite, since starting it is slow. Accounts, logs and rankings
// therefore carry over from one test to the next, and checks on them have to allow for earlier
// entries.
class FleetTest : public ::testing::Test {
protected:
    // If the start fails the pointer is null, and SetUp then fails each test before its body can
    // use it.
    static void SetUpTestSuite() { fleet_ = Fleet::start(kInstances, "8,4,4").release(); }
    static void TearDownTestSuite() {
        delete fleet_;
        fleet_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(fleet_, nullptr); }

    static std::vector<lt::Session> players(int n) {
        std::vector<lt::Session> out;
        // Sessions come from the legacy servers even for royale tests, which present the session's
        // jwt to the royale servers.
        for (int i = 0; i < n; ++i) out.push_back(lt::device_session(*fleet_->legacy()));
        return out;
    }
    // Requests with `path` in the request log of each legacy instance, once the logs have caught up.
    static std::vector<int> served_by_each(const std::string& server, const std::string& path) {
        std::vector<int> counts(kInstances, 0);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            // Index i stands for instance i + 1. The counts cover the whole log, requests of
            // earlier tests included.
            for (int i = 0; i < kInstances; ++i) counts[i] = fleet_->logged_requests(server, i + 1, path);
            if (std::count(counts.begin(), counts.end(), 0) == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() < until);
        // After five seconds the last counts are returned as they are, so an instance still at 0
        // shows up in the caller's own check.
        return counts;
    }

    static Fleet* fleet_;
};
Fleet* FleetTest::fleet_ = nullptr;

TEST_F(FleetTest, ClassicRoundIsTheSameOnEveryInstance) {
    constexpr int kPlayers = 6;
    auto who = players(kPlayers);
    auto legacy = [] { return fleet_->legacy(); };
    // The boards below are compared with one another, so they have to be fetched within a single
    // round.
    lt::wait_for_stage(kClock, "game", 4000);
    std::vector<json> boards;
    for (const auto& p : who) {
        auto r = fleet_->legacy()->get(lt::with_token("/api/board", p));
        ASSERT_EQ(r.status, 200) << r.body;
        boards.push_back(r.json());
    }
    for (const auto& b : boards) {
        EXPECT_EQ(b["Letters"], boards[0]["Letters"]);
        EXPECT_EQ(b["Hashs"], boards[0]["Hashs"]);
    }
    auto words = lt::board_words(boards[0]);
    // Player i posts i + 1 words, so the last one reads up to words[kPlayers - 1].
    ASSERT_GE(words.size(), static_cast<std::size_t>(kPlayers));
    for (const auto& players_now : asked_everywhere(legacy, lt::with_token("/api/status", who[0]), {}, "Players"))
        EXPECT_EQ(players_now, kPlayers) << "every instance counts the players of the others";

    // Player i posts the first i + 1 words, each on its own connection, all in the posting window.
    wait_into_stage("answers", 100);
    // Built up by user id: player 0 expects the points of words[0], player 2 those of words[0],
    // words[1] and words[2] together. The differing lists let a mix-up between players show in the
    // totals.
    std::map<std::int64_t, int> expected;
    // Each thread writes its own element, so no lock is needed. The statuses are checked after the
    // threads are joined.
    std::vector<long> statuses(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
        for (int w = 0; w <= i; ++w) expected[who[i].user_id] += wz::word_rules::classic_points(words[w]);
    }
    at_once(kPlayers, [&](int i) {
        std::string list;
        for (int w = 0; w <= i; ++w) list += (w ? "," : "") + words[w];
        statuses[i] = fleet_->legacy()->post_form(lt::with_token("/api/answers", who[i]), "word_list=" + list).status;
    });
    for (int i = 0; i < kPlayers; ++i) EXPECT_EQ(statuses[i], 200) << "player " << i;

    // Reading 1200 ms into a stage of 4000 ms leaves 2800 ms for the requests that follow.
    wait_into_stage("results", 1200);
    auto results = asked_everywhere(legacy, lt::with_token("/api/results", who[0]), {}, "Results");
    std::map<std::int64_t, int> points;
    for (const auto& row : results[0]) points[row["UserId"]] = row["Points"];
    // Comparing whole maps also catches a player who is missing and a row for someone who didn't
    // post.
    EXPECT_EQ(points, expected);
    // The first instance's rows were checked against the expected points, so equality with them
    // carries that check over to the others.
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    auto ranks = asked_everywhere(legacy, lt::with_token("/api/weekrank", who[0]), {}, "Rank");
    for (const auto& r : ranks) EXPECT_EQ(r, ranks[0]);
    std::map<std::int64_t, int> ranked;
    // Other users in the week's list are passed over. For these players the row's "Rank" is
    // compared with the points expected from this one round, so their accounts must bring no
    // earlier points.
    for (const auto& row : ranks[0])
        if (expected.count(row["User"]["Id"])) ranked[row["User"]["Id"]] = row["Rank"];
    EXPECT_EQ(ranked, expected);
    for (int n : served_by_each("legacy", "/api/answers")) EXPECT_GT(n, 0) << "answers reached every instance";
}

TEST_F(FleetTest, RoyaleRoundIsTheSameOnEveryInstance) {
    constexpr int kPlayers = 4;
    auto who = players(kPlayers);
    auto royale = [] { return fleet_->royale(); };
    std::ifstream in(WZ_SOURCE_DIR "/config/royale.json");
    // Fleet::start patches other keys of this file and leaves the salt alone, so the repository's
    // copy matches what the running servers were given.
    const std::string salt = json::parse(in)["salt"];
    lt::wait_for_stage(kClock, "game", 4000);
    std::vector<json> boards;
    for (const auto& p : who) {
        auto r = fleet_->royale()->get("/game/joinplayer", bearer(p.jwt));
        ASSERT_EQ(r.status, 200) << r.body;
        boards.push_back(r.json());
    }
    for (const auto& b : boards) {
        EXPECT_EQ(b["letters"], boards[0]["letters"]);
        EXPECT_EQ(b["hashs"], boards[0]["hashs"]);
        EXPECT_EQ(b["boardId"], boards[0]["boardId"]);
    }
    auto words = royale_words(boards[0], salt);
    ASSERT_GE(words.size(), static_cast<std::size_t>(kPlayers));
    // Reports from every instance are placed against each other.
    std::set<int> places;
    // The reports go one after another as 10, 20, 30 and 40 points, so each is the highest so far
    // when it arrives. Sent at once, their order and places would vary.
    for (int i = 0; i < kPlayers; ++i) {
        Headers headers = bearer(who[i].jwt);
        headers.emplace_back("Content-Type", "application/json");
        auto r = fleet_->royale()->request("PATCH", "/game/reportpoints", "{\"points\": " + std::to_string(10 * (i + 1)) + "}",
                                           headers);
        ASSERT_EQ(r.status, 200) << r.body;
        places.insert(r.json()["place"].get<int>());
    }
    // Four equal places collapse into one element, so any place other than 1 would make the set
    // differ.
    EXPECT_EQ(places, std::set<int>({1})) << "each report led, as each was higher than every one before";

    wait_into_stage("answers", 100);
    std::vector<long> statuses(kPlayers);
    at_once(kPlayers, [&](int i) {
        // A JSON array of the first i + 1 words: player 0 posts one, player 3 posts four, which
        // the size check above guarantees to exist.
        json posted(std::vector<std::string>(words.begin(), words.begin() + i + 1));
        statuses[i] = fleet_->royale()->post_json("/game/answers", posted, bearer(who[i].jwt)).status;
    });
    for (int i = 0; i < kPlayers; ++i) EXPECT_EQ(statuses[i], 200) << "player " << i;

    wait_into_stage("results", 1200);
    auto results = asked_everywhere(royale, "/game/results", bearer(who[0].jwt), "results");
    EXPECT_EQ(results[0].size(), static_cast<std::size_t>(kPlayers)) << results[0].dump();
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    auto ranking = asked_everywhere(royale, "/ranking?period=1", bearer(who[0].jwt), "items");
    for (const auto& r : ranking) EXPECT_EQ(r, ranking[0]);
    // Membership is enough here, because the ranking may also list players from elsewhere.
    std::set<std::int64_t> ranked;
    for (const auto& row : ranking[0]) ranked.insert(row["id"].get<std::int64_t>());
    for (const auto& p : who) EXPECT_TRUE(ranked.count(p.user_id)) << "player " << p.user_id << " ranked";
    for (int n : served_by_each("royale", "/game/answers")) EXPECT_GT(n, 0) << "answers reached every instance";
}

// Retries `fn` for up to `seconds` until it is true; its last answer.
bool within_seconds(int seconds, const std::function<bool()>& fn) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // fn runs at least once, and false is returned only straight after a failed try. The time fn
    // itself takes isn't cut short, so the whole wait can exceed the limit.
    while (!fn()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

TEST_F(FleetTest, AnInstanceKilledWhilePostsArriveLosesNoAcknowledgedAnswer) {
    constexpr int kPlayers = 12;
    auto who = players(kPlayers);
    lt::wait_for_stage(kClock, "game", 4000);
    auto board = fleet_->legacy()->get(lt::with_token("/api/board", who[0])).json();
    auto words = lt::board_words(board);
    ASSERT_FALSE(words.empty());
    // Taken before the kill, as the process id is what later tells the restarted instance from
    // this one.
    const pid_t victim = fleet_->instance_pid("legacy", 2);
    ASSERT_GT(victim, 0);

    // Posts spread over the first second of the posting window; the kill falls among them.
    wait_into_stage("answers", 100);
    std::vector<long> statuses(kPlayers);
    std::thread killer([victim] {
        // Player i posts after 80 * i ms, so the posts start between 0 and 880 ms. At 450 ms the
        // kill falls between player 5 at 400 ms and player 6 at 480 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
        kill(victim, SIGKILL);
    });
    at_once(kPlayers, [&](int i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(80 * i));
        statuses[i] = fleet_->legacy()->post_form(lt::with_token("/api/answers", who[i]), "word_list=" + words[0]).status;
    });
    killer.join();
    // Only a 200 is a promise. A post that got another status may or may not appear in the
    // results, and the test accepts both.
    std::set<std::int64_t> acknowledged;
    for (int i = 0; i < kPlayers; ++i)
        if (statuses[i] == 200) acknowledged.insert(who[i].user_id);
    EXPECT_GE(acknowledged.size(), static_cast<std::size_t>(kPlayers / 2)) << "the other instances took posts";
    // If all twelve posts had succeeded, the kill would have hit none of them and the check for
    // lost answers would prove little.
    EXPECT_LT(acknowledged.size(), static_cast<std::size_t>(kPlayers)) << "the kill fell among posts held in flight";

    wait_into_stage("results", 1200);
    for (int i = 0; i < kInstances; ++i) {
        auto r = fleet_->legacy()->get(lt::with_token("/api/results", who[0]));
        ASSERT_EQ(r.status, 200) << "the others keep serving: " << r.body;
        std::set<std::int64_t> listed;
        const json body = r.json();
        for (const auto& row : body["Results"]) listed.insert(row["UserId"].get<std::int64_t>());
        // Checked in one direction: acknowledged players must be listed, while further rows are
        // allowed.
        for (auto id : acknowledged) EXPECT_TRUE(listed.count(id)) << "acknowledged answer of " << id << " lost";
    }

    EXPECT_TRUE(within_seconds(10, [] {
        // The id is 0 while no process runs for the instance. Both signs are required: a running
        // process, and the script's message that the old one stopped.
        pid_t now = fleet_->instance_pid("legacy", 2);
        return now > 0 && fleet_->messages().find("wyrazomat-legacy-2 stopped unexpectedly") != std::string::npos;
    })) << fleet_->messages();
    EXPECT_NE(fleet_->instance_pid("legacy", 2), victim);
    // Back in the balancer's rotation: new connections reach it again.
    const int before = fleet_->logged_requests("legacy", 2, "/api/user");
    EXPECT_TRUE(within_seconds(15, [&] {
        // One pass opens as many connections as there are instances, enough for a full turn of the
        // balancer.
        for (int i = 0; i < kInstances; ++i) fleet_->legacy()->get(lt::with_token("/api/user", who[0]));
        return fleet_->logged_requests("legacy", 2, "/api/user") > before;
    })) << "the restarted instance gets no requests";
}

TEST_F(FleetTest, PostgresRestartedMidRoundIsRiddenOut) {
    auto who = players(2);
    std::vector<pid_t> instances;
    // The order matters to the last loop of the test: indexes 0 to 2 are legacy 1 to 3, and 3 to 5
    // are royale 1 to 3.
    for (const char* server : {"legacy", "royale"})
        for (int i = 1; i <= kInstances; ++i) instances.push_back(fleet_->instance_pid(server, i));
    for (pid_t pid : instances) ASSERT_GT(pid, 0);
    auto profile_status = [&] { return fleet_->legacy()->get(lt::with_token("/api/user", who[0])).status; };
    ASSERT_EQ(profile_status(), 200);

    ASSERT_TRUE(fleet_->stop_postgres());
    // Proves that the outage reaches the clients. Without it, the later return to 200 would show
    // nothing.
    EXPECT_TRUE(within_seconds(5, [&] { return profile_status() != 200; })) << "served without its database";
    std::vector<std::chrono::milliseconds> cpu_before;
    // Measured after the stop, so the CPU time spent on starting up and on earlier tests is left
    // out.
    for (pid_t pid : instances) cpu_before.push_back(Fleet::cpu_time(pid));
    const auto down_for = std::chrono::milliseconds(3000);
    auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < down_for) {
        profile_status();  // clients keep asking meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (std::size_t i = 0; i < instances.size(); ++i) {
        auto used = Fleet::cpu_time(instances[i]) - cpu_before[i];
        // The limit is 3000 / 4 = 750 ms of CPU time. An instance that retried its connection
        // without pausing would use close to the full 3000 ms on one core.
        EXPECT_LT(used, down_for / 4) << "instance " << instances[i] << " busy while the database is away";
    }

    ASSERT_TRUE(fleet_->start_postgres());
    EXPECT_TRUE(within_seconds(15, [&] { return profile_status() == 200; })) << "no service after the database came back";
    lt::wait_for_stage(kClock, "game", 2000);
    for (const auto& p : who) {
        EXPECT_EQ(fleet_->legacy()->get(lt::with_token("/api/board", p)).status, 200);
        EXPECT_EQ(fleet_->royale()->get("/game/joinplayer", bearer(p.jwt)).status, 200);
    }
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const char* server = i < kInstances ? "legacy" : "royale";
        // Turns the index back into server and number: 4 is royale, 4 % 3 + 1 = 2. An unchanged
        // process id means the instance lived through the outage, as a restarted one would have a
        // new id.
        EXPECT_EQ(fleet_->instance_pid(server, static_cast<int>(i % kInstances) + 1), instances[i])
            << "an instance exited while the database was away";
    }
    EXPECT_NE(fleet_->messages().find("PostgreSQL stopped"), std::string::npos);
}

// Has to stay the last test of the suite, since the shared fleet is gone afterwards.
// TearDownTestSuite still deletes the object, whose second stop() returns at once.
TEST_F(FleetTest, SigtermStopsEverything) {
    // Shows first that the search does find running processes, so that the false expected after
    // the stop means something.
    ASSERT_TRUE(fleet_->anything_left()) << "the fleet's processes are found by their data directory";
    // The script must catch the signal and exit by itself with 0. Killed by SIGTERM, 15, it would
    // give 128 + 15 = 143.
    EXPECT_EQ(fleet_->stop(), 0);
    EXPECT_FALSE(fleet_->anything_left()) << "a server, HAProxy or PostgreSQL outlived the script";
    // PostgreSQL removes this file when it shuts down in order. The data directory can still be
    // looked at, because the Fleet destructor is what deletes it.
    EXPECT_FALSE(std::filesystem::exists(fleet_->data_dir() / "pg" / "postmaster.pid")) << "PostgreSQL not shut down";
}

}  // namespace
}  // namespace wz::test
