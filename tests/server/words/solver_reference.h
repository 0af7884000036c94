#pragma once
// A slow, independent answer for the solver tests: for every dictionary
// word, search the board for a path that spells it.
#include <algorithm>
#include <string>
#include <vector>

#include "server/core/words/board.h"

namespace wz::server::testing {

inline bool traceable(const BoardLetters& board, const std::vector<alphabet::Letter>& word, std::size_t at, int tile,
                      unsigned used) {
    if (board[tile] != word[at]) return false;
    if (at + 1 == word.size()) return true;
    for (int next = 0; next < kBoardTiles; ++next) {
        const int dr = next / 4 - tile / 4, dc = next % 4 - tile % 4;
        const bool touches = (dr != 0 || dc != 0) && dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1;
        if (touches && !(used & (1u << next)) && traceable(board, word, at + 1, next, used | (1u << next))) return true;
    }
    return false;
}

// Upper-case words of 3..16 letters found on the board, shortest first, then
// in alphabet order.
inline std::vector<std::string> reference_solve(const std::vector<std::vector<alphabet::Letter>>& dictionary,
                                                const BoardLetters& board) {
    std::vector<std::vector<alphabet::Letter>> found;
    for (const auto& word : dictionary) {
        if (word.size() < kMinWordLetters || word.size() > kMaxWordLetters) continue;
        for (int start = 0; start < kBoardTiles; ++start) {
            if (traceable(board, word, 0, start, 1u << start)) {
                found.push_back(word);
                break;
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<std::string> out;
    for (const auto& w : found) out.push_back(alphabet::to_upper(w));
    return out;
}

}  // namespace wz::server::testing
