#pragma once
// Deals a round's board as a pure function of the deployment secret, the
// room and the round number, so every server instance deals the same board
// without talking to the others. The letters come from an HMAC-SHA256 stream
// drawn with Polish letter frequencies; candidates with too few words are
// skipped, for a bounded number of tries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/words/board.h"
#include "server/core/words/dawg.h"

namespace wz::server {

struct DealerOptions {
    // A board needs at least this many words; 0 takes the first candidate.
    std::size_t min_words = 0;
    // After this many candidates the one with most words wins, so dealing
    // always ends.
    int max_attempts = 200;
};

struct DealtBoard {
    Board board;
    std::vector<std::string> words;  // as solve() gives them
    int attempts = 0;                // candidates looked at
};

DealtBoard deal_round(const Dawg& dawg, std::string_view secret, std::string_view room,
                      std::int64_t round, const DealerOptions& options = {});
Board deal(const Dawg& dawg, std::string_view secret, std::string_view room, std::int64_t round,
           const DealerOptions& options = {});

// Candidate `index` of the round's stream, before any word count: the boards
// the minimum is measured on.
BoardLetters candidate_board(std::string_view secret, std::string_view room, std::int64_t round,
                             int index);

}  // namespace wz::server
