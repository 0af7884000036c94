#pragma once
// When a round's found words may be posted, and when the answer may go out.
//
// Every answer to a post lists all the round's words, so once one answer has
// left, a second account could post that list and score the whole board.
// Posts of the last moments of play and of a short window after it are
// therefore judged and stored at once, but all answered together when the
// window closes. After that the list is out: a player who has posted still
// gets the same answer (a hedged repeat), a first post counts only in a round
// nobody has posted in yet, and in the results stage not at all.
#include <cstdint>
#include <string_view>

#include "server/core/words/round_clock.h"

namespace wz::server {

struct PostingRules {
    // A post this long before play ends already counts: the app's clock may run ahead.
    std::int64_t early_ms = 0;
    // Posts up to this long after play ends count whoever posted first; their
    // answers wait for its close. Cut to the answers stage.
    std::int64_t window_ms = 2000;
};

enum class PostingPhase {
    play,     // too early: refused
    window,   // counts; answered at reply_at_ms
    late,     // answers stage after the window
    results,  // only a repeat is answered
};

struct PostingMoment {
    PostingPhase phase = PostingPhase::play;
    std::int64_t round = 0;            // the round a post at this moment is for
    std::int64_t reply_at_ms = 0;      // the window's close, or now once it has closed
    std::int64_t ms_left_at_reply = 0; // of the answers stage, 0 once it is over
};

PostingMoment posting_moment(const RoundClock& clock, const PostingRules& rules, std::int64_t now_ms);

// Whether a player's first post of the round counts in `phase`, given whether
// anybody's post of the round is stored already (its answer then is out).
bool first_post_counts(PostingPhase phase, bool anybody_posted);
// The reason given (with 409) for a post that does not count in `phase`.
std::string_view refusal_reason(PostingPhase phase);

}  // namespace wz::server
