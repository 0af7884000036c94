#pragma once
// Classic rounds as the app sees them, public and per room: status, the
// board, the posted answers, the round's results and the week's ranking.
// Every call takes the moment it runs at, so tests drive time exactly; the
// route layer (service.cpp) reads the clock and checks the token.
//
// Writes go through the GroupCommitter. A post is answered from its `done`,
// so an acknowledged post is on disk; the answer lists the board's words, so
// posts of the posting window are answered only when it closes, and after
// that a first post counts only while nobody's has (posting_window.h). A
// repeat of a post already durable is answered without the committer. The
// boards, results tables and player counts are cached here; the committer
// must be stopped before this goes, since its `done` calls come back here.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "server/core/http/response.h"
#include "server/core/http/router.h"
#include "server/core/storage/group_committer.h"
#include "server/core/words/dawg.h"
#include "server/core/words/round_clock.h"
#include "server/legacy/answered_posts.h"
#include "server/legacy/judge.h"
#include "server/legacy/round_tables.h"
#include "server/legacy/settings.h"
#include "server/legacy/store.h"

namespace wz::legacy {

// Runs fn once the wall clock reaches at_ms (at once when it has): how the
// answers of a posting window are held until it closes.
using HoldUntil = std::function<void(std::int64_t at_ms, std::function<void()> fn)>;

// What one round hands out about its board, computed once per (room, round).
struct RoundBoard {
    BoardWords words;
    std::string board_json_tail;  // ,"Letters":…,"Points":…,"Hashs":…}
    std::string answers_json;     // the "Answers" array
};

class ClassicRounds {
public:
    // Uses the settings' stages, posting rules, board secret, dealer and rank table options.
    ClassicRounds(const LegacySettings& settings, LegacyStore& store, wz::server::GroupCommitter& committer,
                  const wz::server::Dawg& dawg, AvatarUrl avatar_url, HoldUntil hold);

    // {"Players","Time"}: who fetched the board of the round running now, and
    // what is left of the whole round.
    wz::server::Response status(const std::string& room, std::int64_t now_ms);
    // {"Time","Letters","Points","Hashs"}; during play the player is counted in the round.
    wz::server::Response board(std::int64_t player_id, const std::string& room, std::int64_t now_ms);
    // `word_list` as posted (form-decoded). The moment is in microseconds:
    // posts level on points and longest word are placed by it.
    void answers(std::int64_t player_id, const std::string& room, std::string_view word_list, std::int64_t now_us,
                 wz::server::Reply reply);
    // The rows of the round whose results are shown at now_ms, with the player's place.
    wz::server::Response results(std::int64_t player_id, const std::string& room, std::int64_t now_ms);
    // The ranking of the week (Warsaw calendar) of now_ms, with the player's own row.
    wz::server::Response week_rank(std::int64_t player_id, std::int64_t now_ms);

    // Players in the public round running at now_ms (the /metrics gauge).
    std::int64_t public_players(std::int64_t now_ms);
    // A name, an avatar or an account changed: the tables showing it are built again.
    void forget_tables();

    const wz::server::RoundClock& clock() const { return clock_; }

private:
    std::shared_ptr<const RoundBoard> board_for(const std::string& room, std::int64_t round);
    std::int64_t players_in(const std::string& room, std::int64_t round, std::int64_t now_ms);
    wz::Result<std::shared_ptr<const ResultsTable>> results_for(const std::string& room, std::int64_t round,
                                                                bool final_results);

    const LegacySettings& s_;
    LegacyStore& store_;
    wz::server::GroupCommitter& committer_;
    const wz::server::Dawg& dawg_;
    AvatarUrl avatar_url_;
    HoldUntil hold_;
    wz::server::RoundClock clock_;

    // Shared with the committer's callbacks, which fill it.
    std::shared_ptr<AnsweredPosts> answered_ = std::make_shared<AnsweredPosts>();
    // Bumped when a new player is in a round: every thread counts again.
    std::atomic<std::uint64_t> counts_generation_{0};

    std::mutex boards_mutex_;
    std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const RoundBoard>> boards_;

    std::mutex tables_mutex_;
    std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const ResultsTable>> results_;
    std::shared_ptr<const RankTable> rank_;
    std::string rank_week_;
    std::int64_t rank_built_ms_ = 0;
};

}  // namespace wz::legacy
