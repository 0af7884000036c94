/*
 * Holds the current board's found words and score, and asks the injected judge about each traced
 * word before consulting its own list.
 */
#include "client/app/scenes/round/roundState.h"

#include <algorithm>

namespace wz::app::round {

RoundState::RoundState(Judge judge) : judge_(std::move(judge)) {}

void RoundState::start(nlohmann::json digests) {
    digests_ = std::move(digests);
    words_.clear();
    score_ = 0;
}

Verdict RoundState::trace(const std::string& word) {
    const auto points = judge_(digests_, word);
    // Only an empty result means wrong; a word worth 0 points is still accepted and added.
    if (!points) return Verdict::wrong;
    if (has(word)) return Verdict::found;
    words_.push_back(word);
    score_ += *points;
    return Verdict::good;
}

bool RoundState::has(const std::string& word) const {
    return std::find(words_.begin(), words_.end(), word) != words_.end();
}

}  // namespace wz::app::round
