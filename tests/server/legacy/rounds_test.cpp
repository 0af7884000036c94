// Classic rounds against a real server with short stages: board, answers
// (held to the posting window's close, refused to a copier), results, weekly
// ranking, rooms, hedged repeats, two instances on one database.
#include <algorithm>
#include <future>
#include <map>
#include <set>

#include "common/md5.h"
#include "common/utf8.h"
#include "server/core/words/round_clock.h"
#include "tests/server/legacy/legacy_fixture.h"

namespace wz::legacy::testing {
namespace {

using nlohmann::json;

// The score the server should give, worked out apart from its own code. Repeats fall out through
// the set, and each word of n code points gives (n - 2) squared, so KOT, KOTY and KOTEK make 1 + 4
// + 9 = 14. The set compares exact spelling, so pass words in one letter case.
int points_of(const std::vector<std::string>& words) {
    std::set<std::string> distinct(words.begin(), words.end());
    int sum = 0;
    for (const auto& w : distinct) {
        int n = static_cast<int>(wz::utf8::length(w));
        sum += n < 2 ? 0 : (n - 2) * (n - 2);
    }
    return sum;
}

// Builds the comma-separated form that word_list expects. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? "," : "") + words[i];
    return out;
}

TEST(Rounds, AFullRoundFromBoardToRanking) {
    auto server = LegacyServer::start("8,3,3");  // roomy enough for a loaded sanitizer run
    ASSERT_NE(server, nullptr);
    auto http = server->client();
    Session a = device_session(*http), b = device_session(*http), idle = device_session(*http);

    wait_for_stage(server->clock(), "game", 7000);
    auto board_a = http->get(with_token("/api/board", a));
    auto board_b = http->get(with_token("/api/board", b));
    ASSERT_EQ(board_a.status, 200) << board_a.body;
    json ja = board_a.json(), jb = board_b.json();
    EXPECT_EQ(ja["Letters"], jb["Letters"]);
    ASSERT_EQ(ja["Letters"].size(), 16u);
    EXPECT_GT(ja["Time"].get<int>(), 0);
    EXPECT_LE(ja["Time"].get<int>(), 8000);

    // The digests are exactly the board's words, upper case, grouped by length.
    std::vector<std::string> words = board_words(ja);
    ASSERT_GE(words.size(), 6u) << "the test dictionary should fill any board";
    std::set<std::string> expected_hashes;
    for (const auto& w : words) expected_hashes.insert(wz::md5_hex(w));
    std::set<std::string> got_hashes(ja["Hashs"].begin(), ja["Hashs"].end());
    EXPECT_EQ(got_hashes, expected_hashes);
    EXPECT_EQ(ja["Points"], points_of(words));

    // Posting long before the end of play is refused, and does not use up the post.
    auto early = http->post_form(with_token("/api/answers", a), "word_list=" + words[0]);
    EXPECT_EQ(early.status, 409);

    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto status = http->get(with_token("/api/status", idle)).json();
    EXPECT_EQ(status["Players"], 2);
    EXPECT_GT(status["Time"].get<int>(), 2000);
    EXPECT_LE(status["Time"].get<int>(), 14000);

    // Just after play, as players post when their clocks run out. a: a few
    // real words, one invented, one repeated in lower case; b: every word.
    wait_for_stage(server->clock(), "answers", 2800);
    const std::int64_t window_close = server->clock().at(wall_ms()).round_start_ms + 8000 + 2000;
    std::vector<std::string> a_words = {words[0], words[1], words.back()};
    std::string a_post = joined(a_words) + ",QQQQ," + wz::utf8::lower(words[0]);
    auto post_at_once = [&server](const Session& s, std::string list) {
        return std::async(std::launch::async, [&server, &s, list] {
            auto own = server->client();
            auto answer = own->post_form(with_token("/api/answers", s), "word_list=" + list);
            return std::pair(answer, wall_ms());
        });
    };
    auto a_sent = post_at_once(a, a_post);
    auto b_sent = post_at_once(b, joined(words));
    auto [posted, a_answered_ms] = a_sent.get();
    auto [b_posted, b_answered_ms] = b_sent.get();
    ASSERT_EQ(posted.status, 200) << posted.body;
    ASSERT_EQ(b_posted.status, 200) << b_posted.body;
    // Nobody has the list before every post of the window is in.
    EXPECT_GE(a_answered_ms, window_close);
    EXPECT_GE(b_answered_ms, window_close);
    json answers = posted.json();
    EXPECT_LE(answers["Time"].get<int>(), 1000) << "what is left of the answers stage when it leaves";
    std::vector<std::string> listed;
    for (const auto& e : answers["Answers"]) listed.push_back(e["Word"]);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), std::set<std::string>(words.begin(), words.end()));
    for (std::size_t i = 1; i < listed.size(); ++i)
        EXPECT_LE(wz::utf8::length(listed[i - 1]), wz::utf8::length(listed[i])) << "grouped by length";

    // The hedged second copy, and a later different post: neither changes a's answer.
    EXPECT_EQ(http->post_form(with_token("/api/answers", a), "word_list=" + a_post).status, 200);
    EXPECT_EQ(http->post_form(with_token("/api/answers", a), "word_list=" + joined(words)).status, 200);
    // The list is out: another account posting all of it gets nothing.
    EXPECT_EQ(http->post_form(with_token("/api/answers", idle), "word_list=" + joined(words)).status, 409);

    wait_for_stage(server->clock(), "results", 2000);
    // Too late now, unless it repeats a post that counted.
    EXPECT_EQ(http->post_form(with_token("/api/answers", idle), "word_list=" + words[0]).status, 409);
    EXPECT_EQ(http->post_form(with_token("/api/answers", a), "word_list=" + a_post).status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    auto results = http->get(with_token("/api/results", a));
    ASSERT_EQ(results.status, 200) << results.body;
    json r = results.json();
    EXPECT_EQ(r["UserId"], a.user_id);
    EXPECT_EQ(r["Place"], 2);
    EXPECT_LE(r["Time"].get<int>(), 2400);
    ASSERT_EQ(r["Results"].size(), 2u);
    EXPECT_EQ(r["Results"][0]["UserId"], b.user_id);
    EXPECT_EQ(r["Results"][0]["Points"], points_of(words));
    EXPECT_EQ(r["Results"][1]["UserId"], a.user_id);
    EXPECT_EQ(r["Results"][1]["Points"], points_of(a_words));
    // The first of the longest words posted: on a board of one word length that is not words.back().
    const std::string a_longest = *std::max_element(a_words.begin(), a_words.end(), [](const auto& x, const auto& y) {
        return wz::utf8::length(x) < wz::utf8::length(y);
    });
    EXPECT_EQ(r["Results"][1]["Longest"], a_longest);
    EXPECT_FALSE(r["Results"][1]["User"].get<std::string>().empty());
    EXPECT_EQ(http->get(with_token("/api/results", idle)).json()["Place"], 0);

    auto rank = http->get(with_token("/api/weekrank", a));
    ASSERT_EQ(rank.status, 200) << rank.body;
    json k = rank.json();
    EXPECT_EQ(k["Total"], 2);
    EXPECT_FALSE(k["Name"].get<std::string>().empty());
    ASSERT_EQ(k["Rank"].size(), 2u);
    EXPECT_EQ(k["Rank"][0]["User"]["Id"], b.user_id);
    EXPECT_EQ(k["Rank"][0]["Rank"], points_of(words));
    EXPECT_EQ(k["Rank"][1]["Place"], 2);
    EXPECT_EQ(k["Me"]["Place"], 2);
    EXPECT_EQ(k["Me"]["Rank"], points_of(a_words));
    EXPECT_EQ(http->get(with_token("/api/weekrank", idle)).json()["Me"]["Place"], 0);

    // Played: the profile counts it and the first badge is earned.
    json profile = http->get(with_token("/api/user", b)).json();
    EXPECT_EQ(profile["Games"], 1);
    EXPECT_EQ(profile["Points"], points_of(words));
    EXPECT_EQ(profile["Words"], static_cast<int>(words.size()));
    ASSERT_FALSE(profile["Badges"].empty());
    EXPECT_EQ(profile["Badges"][0]["Name"], "Pierwsza runda");

    // A deleted player leaves the ranking.
    ASSERT_EQ(http->post_form(with_token("/api/deleteaccount", b), "").status, 200);
    json after = http->get(with_token("/api/weekrank", a)).json();
    EXPECT_EQ(after["Total"], 1);
    EXPECT_EQ(after["Me"]["Place"], 1);

    // The next round brings a fresh board with the whole play time.
    wait_for_stage(server->clock(), "game", 7000);
    json next = http->get(with_token("/api/board", a)).json();
    EXPECT_GT(next["Time"].get<int>(), 6000);
}

TEST(Rounds, EachRoomKeepsItsOwnAnswerOfTheRound) {
    // The answers stage is the long one, because both board fetches and all four posts have to fit
    // inside it.
    auto server = LegacyServer::start("1,4,1");
    ASSERT_NE(server, nullptr);
    auto http = server->client();
    Session s = device_session(*http);
    wait_for_stage(server->clock(), "answers", 2500);
    auto pub = board_words(http->get(with_token("/api/board", s)).json());
    auto priv = board_words(http->get(with_token("/api/board", s, "r00m42")).json());
    ASSERT_FALSE(pub.empty());
    ASSERT_FALSE(priv.empty());
    std::vector<std::string> one_pub = {pub.back()}, one_priv = {priv.back()};
    // Posts alternate between the public room and the private one, and the second pass repeats
    // both. If the room were left out of what identifies a post, the private answer would be
    // dropped as a repeat of the public one; if repeats counted, the sum below would double.
    for (int copy = 0; copy < 2; ++copy) {
        ASSERT_EQ(http->post_form(with_token("/api/answers", s), "word_list=" + joined(one_pub)).status, 200);
        ASSERT_EQ(http->post_form(with_token("/api/answers", s, "r00m42"), "word_list=" + joined(one_priv)).status, 200);
    }
    json rank = http->get(with_token("/api/weekrank", s)).json();
    // The weekly score adds up the rooms: a public KOT for 1 and a private KOTEK for 9 would give
    // 10.
    EXPECT_EQ(rank["Me"]["Rank"], points_of(one_pub) + points_of(one_priv));
}

TEST(Rounds, RoomsAndBadInput) {
    // Long stages make it likely that the board reads below fall into one round, which the
    // comparison of letters relies on.
    auto server = LegacyServer::start("30,5,5");
    ASSERT_NE(server, nullptr);
    auto http = server->client();
    Session s = device_session(*http);
    for (const char* path : {"/api/status", "/api/board", "/api/results", "/api/answers"}) {
        // The escapes matter after decoding: abc%2012 becomes "abc 12", six characters with a
        // space among them, and ab%2Fcd becomes "ab/cd". The last code has five letters but six
        // bytes, so a check on byte length alone would let it through.
        for (const char* room : {"ABC123", "abc12", "abc1234", "abc%2012", "ab%2Fcd", "ąbcde"}) {
            bool post = std::string(path) == "/api/answers";
            std::string target = with_token(path, s) + "&room_id=" + room;
            auto r = post ? http->post_form(target, "word_list=") : http->get(target);
            // The room is refused with 400 whatever the stage. An answers post must not come back
            // as 409 merely because it is too early.
            EXPECT_EQ(r.status, 400) << path << " room " << room;
        }
    }
    auto public_board = http->get(with_token("/api/board", s)).json();
    auto private_board = http->get(with_token("/api/board", s, "abc123")).json();
    auto again = http->get(with_token("/api/board", s, "abc123")).json();
    EXPECT_EQ(private_board["Letters"], again["Letters"]);
    // The room takes part in choosing the board, so within one round the private letters stay the
    // same but differ from the public ones.
    EXPECT_NE(private_board["Letters"], public_board["Letters"]);
    // The weekly ranking spans rooms, so a room code that the other paths refuse does no harm
    // here.
    EXPECT_EQ(http->get(with_token("/api/weekrank", s) + "&room_id=whatever").status, 200);
    EXPECT_EQ(http->post_form(with_token("/api/answers", s), "words=KOT").status, 400);
    EXPECT_EQ(http->post_form(with_token("/api/answers", s), "word_list=%G0").status, 400);
    // The broken escape is added after an otherwise good query, and the whole request is still
    // refused.
    EXPECT_EQ(http->get(with_token("/api/status", s) + "&access_token=%zz").status, 400);
    EXPECT_EQ(http->request("DELETE", with_token("/api/board", s), "").status, 405);
}

TEST(Rounds, TwoInstancesOnOneDatabaseAgree) {
    auto first = LegacyServer::start("20,5,5");
    ASSERT_NE(first, nullptr);
    // Its own data directory (logs, keys), but the first one's database and board secret.
    auto second = LegacyServer::start("20,5,5", {{"database", (first->data_dir() / "legacy.db").string()},
                                                 {"boardSecretFile", (first->data_dir() / "keys" / "board-secret").string()}});
    ASSERT_NE(second, nullptr);
    // Different ports show that the test really talks to two processes.
    ASSERT_NE(first->process().port(), second->process().port());
    auto h1 = first->client(), h2 = second->client();
    // An account made on one instance works on the other.
    Session s = device_session(*h1);
    // Waiting on one clock serves both servers, since they are expected to be in the same round.
    wait_for_stage(first->clock(), "game", 2000);
    auto b1 = h1->get(with_token("/api/board", s));
    auto b2 = h2->get(with_token("/api/board", s));
    ASSERT_EQ(b1.status, 200);
    ASSERT_EQ(b2.status, 200) << b2.body;
    EXPECT_EQ(b1.json()["Letters"], b2.json()["Letters"]);
    EXPECT_EQ(b1.json()["Hashs"], b2.json()["Hashs"]);
    auto t1 = h1->get(with_token("/api/status", s)).json()["Time"].get<int>();
    auto t2 = h2->get(with_token("/api/status", s)).json()["Time"].get<int>();
    // The two requests go out one after the other, so the remaining times may differ by the delay
    // between them, with half a second allowed.
    EXPECT_NEAR(t1, t2, 500);
}

}  // namespace
}  // namespace wz::legacy::testing
