#pragma once
// The royale rounds as the app sees them: status, joining (the board), score
// reports, the posted words, results, meanings, votes and rankings. Every
// operation takes the moment it runs at, so tests drive time exactly; the
// HTTP layer (royale_service) only checks the token and passes bodies in.
//
// Writes go through the GroupCommitter and are answered from its `done`, so
// an acknowledged join, report, post or vote is on disk. A repeated post of
// the same round (the app's hedged second copy) changes nothing and gets the
// same answer as the first. The answer to a post lists the board's words, so
// posts of the posting window are answered only when it closes, and a first
// post after that counts only while nobody's has (posting_window.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/core/delayed_calls.h"
#include "server/core/http/response.h"
#include "server/core/http/router.h"
#include "server/core/storage/database.h"
#include "server/core/storage/group_committer.h"
#include "server/core/words/posting_window.h"
#include "server/core/words/round_clock.h"
#include "server/core/words/thesaurus.h"
#include "server/royale/ranking_period.h"
#include "server/royale/round_boards.h"
#include "server/royale/royale_store.h"

namespace wz::royale {

struct GameOptions {
    wz::server::StageLengths stages;
    // A post that arrives this long before play ends still counts for the
    // round: the app's clock may run a little ahead of ours.
    std::int64_t early_answers_ms = 2000;
    // Posts until this long after play ends all count; their answers wait
    // for its close.
    std::int64_t posting_window_ms = 2000;
    // Results asked for this long into the next round still get the previous
    // round's (a hedged second copy goes out 3 s after the first).
    std::int64_t late_results_ms = 5000;
    std::size_t results_limit = 100;
    std::size_t ranking_limit = 100;
    std::size_t max_posted_words = 1000;
    std::size_t max_word_bytes = 128;
};

class RoyaleGame {
public:
    RoyaleGame(wz::server::Database& db, wz::server::GroupCommitter& committer, RoundBoards& boards,
               RankingCalendar calendar, const wz::server::Thesaurus* thesaurus, GameOptions options,
               wz::server::Defer defer);

    wz::server::Response status(std::int64_t now_ms);
    void join(const Player& player, std::int64_t now_ms, wz::server::Reply reply);
    void report_points(const Player& player, std::string_view body, std::int64_t now_ms, wz::server::Reply reply);
    void post_answers(const Player& player, std::string_view body, std::int64_t now_ms, wz::server::Reply reply);
    wz::server::Response results(const Player& player, std::int64_t now_ms);
    wz::server::Response meaning(std::string_view word);
    // vote: +1 or -1.
    void vote(const Player& player, std::int64_t board_id, int vote, std::int64_t now_ms, wz::server::Reply reply);
    wz::server::Response ranking(RankingPeriod period, std::int64_t now_ms);

    // Erases what is stored of a deleted account. A failure is logged; the
    // revocations are taken in again, and so erased again, at every start.
    void forget_player(const std::string& user_id);

    // Players joined to the round running at now_ms (the /metrics gauge).
    wz::Result<std::int64_t> players_now(std::int64_t now_ms);

    const wz::server::RoundClock& clock() const { return clock_; }

private:
    wz::server::Database& db_;
    wz::server::GroupCommitter& committer_;
    RoundBoards& boards_;
    RankingCalendar calendar_;
    const wz::server::Thesaurus* thesaurus_;
    GameOptions options_;
    wz::server::Defer defer_;
    wz::server::RoundClock clock_;
    // Status is asked for far more often than anybody joins: each thread keeps
    // the count for a second, or until a join or an erasure here bumps this.
    std::shared_ptr<std::atomic<std::uint64_t>> counts_generation_ =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    const std::uint64_t id_;  // tells this game's counts in a thread's memory from another's
};

}  // namespace wz::royale
