/*
 * Finds a word on the board by depth-first search with backtracking. findWordPath() normalises
 * word and tiles once, then tries each start tile with the same Search, whose path and used marks
 * extend() restores whenever a branch fails.
 */
#include "client/app/controls/classic/wordPath.h"

#include <cstdlib>

#include "common/word_rules.h"

namespace wz::app::classic {
namespace {

constexpr int kColumns = 4;

struct Search {
    std::vector<std::string> tiles;  // normalised letters, index 0..15
    std::string word;                // normalised
    std::vector<int> path;           // indices 0..15
    std::vector<bool> used;

    // True once the path spells the word from `at` (bytes of `word`) on.
    bool extend(int tile, std::size_t at) {
        const std::string& letter = tiles[static_cast<std::size_t>(tile)];
        // An empty tile would match anywhere without advancing, so it is refused. A tile may cover
        // several bytes of the word.
        if (letter.empty() || word.compare(at, letter.size(), letter) != 0) return false;
        path.push_back(tile);
        used[static_cast<std::size_t>(tile)] = true;
        const std::size_t next = at + letter.size();
        // Success returns without undoing anything, which leaves the whole path for the caller.
        if (next == word.size()) return true;
        for (int n = 0; n < static_cast<int>(tiles.size()); ++n) {
            if (used[static_cast<std::size_t>(n)] || !adjacent(tile, n)) continue;
            if (extend(n, next)) return true;
        }
        used[static_cast<std::size_t>(tile)] = false;
        path.pop_back();
        return false;
    }

    static bool adjacent(int a, int b) {
        // Columns are compared apart from rows, so 3 and 4 (end of one row, start of the next) are
        // not neighbours.
        return std::abs(a % kColumns - b % kColumns) <= 1 && std::abs(a / kColumns - b / kColumns) <= 1;
    }
};

}  // namespace

std::vector<int> findWordPath(const std::vector<std::string>& letters, std::string_view word) {
    Search search;
    search.word = word_rules::normalised(word);
    if (search.word.empty()) return {};
    for (const auto& letter : letters) search.tiles.push_back(word_rules::normalised(letter));
    search.used.assign(letters.size(), false);
    for (int start = 0; start < static_cast<int>(letters.size()); ++start) {
        if (!search.extend(start, 0)) continue;
        std::vector<int> tiles;
        for (int t : search.path) tiles.push_back(t + 1);
        return tiles;
    }
    return {};
}

}  // namespace wz::app::classic
