/*
 * Places a moment in a posting phase and works out when a post made then is answered.
 * posting_moment() takes the stage from the clock; the other two functions turn the phase into a
 * verdict and into the text of a refusal.
 */
#include "server/core/words/posting_window.h"

#include <algorithm>

namespace wz::server {

PostingMoment posting_moment(const RoundClock& clock, const PostingRules& rules, std::int64_t now_ms) {
    const RoundMoment m = clock.at(now_ms);
    const StageLengths& lengths = clock.lengths();
    const std::int64_t play_end = m.round_start_ms + lengths.game_ms;
    const std::int64_t answers_end = play_end + lengths.answers_ms;
    // With play ending at 120000 and 15000 ms of answers, a window of 2000 closes at 122000; one
    // of 20000 is cut to close at 135000, and a negative one closes as play ends.
    const std::int64_t window_close = play_end + std::clamp<std::int64_t>(rules.window_ms, 0, lengths.answers_ms);

    PostingMoment p;
    p.round = m.round_number;
    if (m.stage == kStageGame)
        p.phase = m.ms_left_in_stage <= rules.early_ms ? PostingPhase::window : PostingPhase::play;
    else if (m.stage == kStageAnswers)
        p.phase = now_ms < window_close ? PostingPhase::window : PostingPhase::late;
    else
        p.phase = PostingPhase::results;
    p.reply_at_ms = p.phase == PostingPhase::window ? window_close : now_ms;
    // In the results stage the answers are over, so the difference is zero or negative and becomes
    // 0.
    p.ms_left_at_reply = std::max<std::int64_t>(0, answers_end - p.reply_at_ms);
    return p;
}

bool first_post_counts(PostingPhase phase, bool anybody_posted) {
    switch (phase) {
        case PostingPhase::window: return true;
        case PostingPhase::late: return !anybody_posted;
        case PostingPhase::play:
        case PostingPhase::results: return false;
    }
    return false;
}

std::string_view refusal_reason(PostingPhase phase) {
    switch (phase) {
        case PostingPhase::play: return "the round's play is still on";
        case PostingPhase::results: return "the round's answers are closed";
        case PostingPhase::window:
        case PostingPhase::late: break;
    }
    return "the round's words are out: only a repeat of a post is answered";
}

}  // namespace wz::server
