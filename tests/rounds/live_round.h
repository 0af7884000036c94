#pragma once
// The app on the headless engine over the real HTTPS client, against real
// server programs on loopback and on their real clock: frames at 60 per
// second of real time, touches at node centres, and the helpers that play a
// round the way a player does (through the waiting room, real words of the
// dealt board traced over the tiles).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/app/api/api.h"
#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/tile.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/classic/words.h"
#include "client/app/scenes/classic/game.h"
#include "client/app/scenes/classic/wait.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/royale/game.h"
#include "client/engine/widgets/scroll_view.h"
#include "client/platform/curl_http_client.h"
#include "common/utf8.h"
#include "common/word_rules.h"
#include "tests/server/legacy/legacy_fixture.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {

// The tiles (1..16) that spell `word`, each touching the one before.
inline std::optional<std::vector<int>> path_of(const std::vector<std::string>& letters, const std::string& word) {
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
inline void expect_ranked(const std::vector<ScoreRow>& rows, const std::string& user_id, double points) {
    bool ranked = false;
    for (const auto& row : rows)
        if (row.userId == user_id) {
            ranked = true;
            EXPECT_EQ(row.points, points);
        }
    EXPECT_TRUE(ranked) << rows.size() << " rows";
}

class LiveRound : public AppHarness {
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
        setup.client_id = wz::legacy::testing::kClientId;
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
        for (const auto& w : wz::server::solve(wz::legacy::testing::test_dawg(), b))
            if (auto p = path_of(letters, w)) out.emplace_back(w, *p);
        return out;
    }
    void trace(const std::vector<int>& tiles) {
        auto centre = [this](int t) { return board().tile(t).world_bounds().centre(); };
        touch(engine::TouchPhase::began, centre(tiles.front()));
        for (std::size_t i = 1; i < tiles.size(); ++i) touch(engine::TouchPhase::moved, centre(tiles[i]));
        touch(engine::TouchPhase::ended, centre(tiles.back()));
    }

    // Traces up to `most` real words of the board, each once.
    struct Traced {
        std::vector<std::string> words;
        long long points = 0;
    };
    Traced trace_words(std::size_t most) {
        auto found = words_on_board();
        if (found.size() > most) found.resize(most);
        Traced out;
        for (const auto& [word, tiles] : found) {
            trace(tiles);
            out.words.push_back(word);
            out.points += word_rules::classic_points(word);
        }
        return out;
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

}  // namespace wz::app::testing
