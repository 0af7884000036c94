#pragma once
// The game state of one round, apart from any widget: the board's digests,
// the words found so far in the order they were found, and the score. The
// game scene owns it; the HUD widgets only show what it says.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wz::app::round {

enum class Verdict {
    good,   // a new accepted word: added, its points scored
    found,  // accepted, but found already: nothing changes
    wrong,  // not on the board
};

class RoundState {
public:
    // The mode's rule (roundRules): a word's points against the board's
    // digests, nothing for a word not on the board.
    using Judge = std::function<std::optional<long long>(const nlohmann::json& digests, const std::string& word)>;

    explicit RoundState(Judge judge);

    // A new round on a board: no words, score 0.
    void start(nlohmann::json digests);
    Verdict trace(const std::string& word);

    const std::vector<std::string>& words() const { return words_; }
    bool has(const std::string& word) const;
    long long score() const { return score_; }

private:
    Judge judge_;
    nlohmann::json digests_ = nlohmann::json::array();
    std::vector<std::string> words_;
    long long score_ = 0;
};

}  // namespace wz::app::round
