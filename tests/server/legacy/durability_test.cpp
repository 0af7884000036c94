// Kill -9 while players post answers: every answer the server acknowledged
// is there after the restart.
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "common/utf8.h"
#include "tests/server/legacy/legacy_fixture.h"

namespace wz::legacy::testing {
namespace {

using nlohmann::json;

// Stages are 1 s of play, 25 s of answers and 2 s of results, so the kill and all posting fall
// inside one long answers stage. The test keeps its own record of what was acknowledged and
// compares it with the weekly ranking read after the restart.
TEST(Durability, AcknowledgedAnswersSurviveSigkill) {
    auto server = LegacyServer::start("1,25,2");
    ASSERT_NE(server, nullptr);
    constexpr int kPlayers = 48, kThreads = 6;
    std::vector<Session> players;
    {
        auto http = server->client();
        for (int i = 0; i < kPlayers; ++i) players.push_back(device_session(*http));
    }
    // Past the posting window every post is answered at once, so answers
    // stream while the server dies. Each player has a room of their own,
    // where nobody else has had the word list.
    wait_for_stage(server->clock(), "answers", 18000);
    auto http = server->client();
    std::vector<std::string> rooms;
    std::vector<std::vector<std::string>> room_words;
    for (int i = 0; i < kPlayers; ++i) {
        // Starting at 100 keeps every name at six characters, dur100 to dur147; the rounds tests
        // expect status 400 for five or seven.
        rooms.push_back("dur" + std::to_string(100 + i));
        auto board = http->get(with_token("/api/board", players[static_cast<std::size_t>(i)], rooms.back())).json();
        room_words.push_back(board_words(board));
        ASSERT_FALSE(room_words.back().empty());
    }
    const std::int64_t left = server->clock().at(wall_ms()).ms_left_in_stage;
    // With 22 s of 25 left the stage is 3 s old. If signing in and fetching boards took longer
    // than that, posting starts at once.
    if (left > 22000) std::this_thread::sleep_for(std::chrono::milliseconds(left - 22000));

    // Player i posts the first (i % words) + 1 words, so each has its own score.
    std::mutex mutex;
    // -1 means no acknowledgement, which keeps it apart from a real score of 0.
    std::vector<int> acknowledged_points(kPlayers, -1);
    std::atomic<int> acks{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            auto client = server->client();
            client->set_timeout_ms(3000);
            // Each thread strides through its own players: thread 1 takes 1, 7, 13 and so on, so
            // no player is posted twice.
            for (int i = t; i < kPlayers; i += kThreads) {
                const auto& words = room_words[static_cast<std::size_t>(i)];
                std::string list;
                int points = 0;
                // Player 7 with 5 words posts 7 % 5 + 1 = 3 of them; lengths 3, 4 and 5 would
                // score 1 + 4 + 9 = 14.
                std::size_t n = static_cast<std::size_t>(i) % words.size() + 1;
                for (std::size_t w = 0; w < n; ++w) {
                    list += (w ? "," : "") + words[w];
                    int len = static_cast<int>(wz::utf8::length(words[w]));
                    points += (len - 2) * (len - 2);
                }
                auto r = client->post_form(
                    with_token("/api/answers", players[static_cast<std::size_t>(i)], rooms[static_cast<std::size_t>(i)]),
                    "word_list=" + list);
                // A post whose reply was lost in the kill stays at -1, since it may or may not
                // have been stored.
                if (r.status == 200) {
                    std::lock_guard lock(mutex);
                    acknowledged_points[static_cast<std::size_t>(i)] = points;
                    ++acks;
                }
            }
        });
    }
    while (acks < kPlayers / 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // At least 16 of the 48 posts are acknowledged here, and others may still be in flight.
    server->process().kill();
    // After the joins the scores can be read without the mutex.
    for (auto& t : posters) t.join();
    ASSERT_GE(acks.load(), kPlayers / 3);

    ASSERT_TRUE(server->process().restart().ok());
    auto after = server->client();
    json rank = after->get(with_token("/api/weekrank", players[0])).json();
    std::map<std::int64_t, std::int64_t> stored;
    // The row's Rank field holds points, not a position. The data directory is new and each player
    // posts once, so the week's total is that one post's score.
    for (const auto& row : rank["Rank"]) stored[row["User"]["Id"].get<std::int64_t>()] = row["Rank"].get<std::int64_t>();
    int checked = 0;
    for (int i = 0; i < kPlayers; ++i) {
        if (acknowledged_points[static_cast<std::size_t>(i)] < 0) continue;
        ++checked;
        auto it = stored.find(players[static_cast<std::size_t>(i)].user_id);
        ASSERT_NE(it, stored.end()) << "acknowledged answer of player " << i << " is gone";
        EXPECT_EQ(it->second, acknowledged_points[static_cast<std::size_t>(i)]) << "player " << i;
    }
    // Guards against the loop passing because it skipped acknowledged players.
    EXPECT_EQ(checked, acks.load());
}

}  // namespace
}  // namespace wz::legacy::testing
