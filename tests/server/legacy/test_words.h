#pragma once
// The small dictionary the legacy tests deal boards from, and the words of a
// board found with it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/words/board.h"
#include "server/core/words/dawg.h"
#include "server/core/words/solver.h"

namespace wz::legacy::testing {

// Every three-letter string over common letters (Polish ones included), every
// four-letter one over a few, and some longer words: any board then holds
// many words, so judging has something to judge.
inline std::vector<std::string> small_word_list() {
    std::vector<std::string> words;
    const std::vector<std::string> three = {"a", "e", "i", "o", "z", "n", "r", "w", "s", "c", "t", "k", "y", "ł", "ą"};
    for (auto& a : three)
        for (auto& b : three)
            for (auto& c : three) words.push_back(a + b + c);
    const std::vector<std::string> four = {"a", "e", "i", "o", "n", "r", "s", "t"};
    for (auto& a : four)
        for (auto& b : four)
            for (auto& c : four)
                for (auto& d : four) words.push_back(a + b + c + d);
    for (const char* w : {"kotek", "osiem", "ranek", "tarcie", "stoisko", "żółwik"}) words.push_back(w);
    return words;
}

inline const wz::server::Dawg& test_dawg() {
    static const wz::server::Dawg dawg = wz::server::Dawg::from_words(small_word_list()).value();
    return dawg;
}

// The words of a board as the server sent it, found with the same dictionary.
inline std::vector<std::string> board_words(const nlohmann::json& board) {
    wz::server::Board b;
    for (int i = 0; i < 16; ++i) b.letters[static_cast<std::size_t>(i)] = board["Letters"][static_cast<std::size_t>(i)].get<std::string>();
    return wz::server::solve(test_dawg(), b);
}

}  // namespace wz::legacy::testing
