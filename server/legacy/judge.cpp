/*
 * Turns the solver's words into a round's look-up set, points and digests, then scores a posted
 * list against that set. Both sides pass through the same normalisation, so a match does not
 * depend on letter case. Neither function keeps state between calls.
 */
#include "server/legacy/judge.h"

#include <algorithm>

#include "common/utf8.h"
#include "common/word_rules.h"

namespace wz::legacy {

BoardWords make_board_words(std::vector<std::string> letters, std::vector<std::string> solved) {
    BoardWords b;
    b.letters = std::move(letters);
    std::vector<std::pair<std::size_t, std::string>> keyed;
    keyed.reserve(solved.size());
    for (auto& w : solved) {
        std::string up = wz::word_rules::normalised(w);
        // The set drops words that become equal once normalised. The length is computed before
        // emplace_back moves the string into the pair.
        if (b.accepted.insert(up).second) keyed.emplace_back(wz::utf8::length(up), std::move(up));
    }
    // Keep the solver's alphabetical order inside each length group.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [len, w] : keyed) {
        b.total_points += wz::word_rules::classic_points(w);
        b.hashes.push_back(wz::word_rules::digest(w));
        b.words.push_back(std::move(w));
    }
    return b;
}

Verdict judge(const BoardWords& board, std::string_view word_list) {
    Verdict v;
    std::unordered_set<std::string> seen;
    std::size_t count = 0;
    while (!word_list.empty() && count < kMaxPostedWords) {
        auto comma = word_list.find(',');
        std::string_view raw = word_list.substr(0, comma);
        word_list = comma == std::string_view::npos ? std::string_view() : word_list.substr(comma + 1);
        // Counted before the checks below, so empty, overlong and unknown entries use up the limit
        // too: ",,a" takes three.
        ++count;
        if (raw.empty() || raw.size() > kMaxPostedWordBytes) continue;
        std::string word = wz::word_rules::normalised(raw);
        if (!board.accepted.contains(word) || !seen.insert(word).second) continue;
        std::size_t len = wz::utf8::length(word);
        v.points += wz::word_rules::classic_points(word);
        // Strictly longer, so a tie keeps the earlier word: lengths 4, 6, 6 give the second.
        if (len > v.longest_length) {
            v.longest_length = len;
            v.longest = word;
        }
        v.accepted.push_back(std::move(word));
    }
    return v;
}

}  // namespace wz::legacy
