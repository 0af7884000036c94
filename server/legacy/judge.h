#pragma once
// Judging a player's posted words against the board. The server never takes
// a score from the client: every word is looked up among the board's words
// and scored here.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace wz::legacy {

// Everything a round hands out about its board, computed once per round.
struct BoardWords {
    std::vector<std::string> letters;          // 16 upper-case tiles
    std::vector<std::string> words;            // upper-case, grouped by length, shortest first
    std::unordered_set<std::string> accepted;  // the same words, for look-ups
    std::vector<std::string> hashes;           // md5 hex of each word, same order
    int total_points = 0;
};

// Builds the round's view from the solver's words (any order, duplicates allowed).
BoardWords make_board_words(std::vector<std::string> letters, std::vector<std::string> solved);

struct Verdict {
    std::vector<std::string> accepted;  // in the order posted, each once
    int points = 0;
    std::string longest;                // first of the longest accepted words
    std::size_t longest_length = 0;     // in code points
};

// Limits on what one post may carry, so a hostile client cannot make the
// server do unbounded work.
inline constexpr std::size_t kMaxPostedWords = 1000;
inline constexpr std::size_t kMaxPostedWordBytes = 64;

// `word_list` is the comma-joined list as posted (already form-decoded).
// Words are put in normal form (upper case); empty, unknown and repeated words
// score nothing.
Verdict judge(const BoardWords& board, std::string_view word_list);

}  // namespace wz::legacy
