#pragma once
// The board of each round with everything judged against it. Dealing runs the
// solver over many candidates, so a round's board is dealt once and kept;
// only the last few rounds are kept, since answers and results never reach
// further back than the previous round.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/words/board.h"
#include "server/core/words/dawg.h"
#include "server/core/words/dealer.h"

namespace wz::royale {

struct RoundBoard {
    std::int64_t round = 0;
    wz::server::Board board;
    std::vector<std::string> words;                    // upper case, shortest first
    std::unordered_map<std::string, int> word_points;  // every word of `words`
    int total_points = 0;
    nlohmann::json hashs = nlohmann::json::array();    // [{"hash","points"}] in `words` order

    // Points of an upper-case word, 0 when the board does not accept it.
    int points_of(const std::string& upper_word) const;
};

class RoundBoards {
public:
    RoundBoards(const wz::server::Dawg& dawg, std::string board_secret, std::string salt,
                wz::server::DealerOptions options, std::size_t keep = 4);

    std::shared_ptr<const RoundBoard> get(std::int64_t round);

private:
    const wz::server::Dawg& dawg_;
    const std::string secret_;
    const std::string salt_;
    const wz::server::DealerOptions options_;
    const std::size_t keep_;
    std::mutex mutex_;
    std::map<std::int64_t, std::shared_ptr<const RoundBoard>> boards_;
};

}  // namespace wz::royale
