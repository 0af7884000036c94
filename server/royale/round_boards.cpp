#include "server/royale/round_boards.h"

#include "server/core/words/digests.h"

namespace wz::royale {

// The dealing stream of royale rounds. The legacy server deals its rooms from
// the same secret under six-letter codes, so this name must not be one: a
// private room called "royale" would otherwise see the royale boards.
static constexpr std::string_view kRoom = "#battle-royale";

int RoundBoard::points_of(const std::string& upper_word) const {
    auto it = word_points.find(upper_word);
    return it == word_points.end() ? 0 : it->second;
}

RoundBoards::RoundBoards(const wz::server::Dawg& dawg, std::string board_secret, std::string salt,
                         wz::server::DealerOptions options, std::size_t keep)
    : dawg_(dawg), secret_(std::move(board_secret)), salt_(std::move(salt)), options_(options), keep_(keep) {}

std::shared_ptr<const RoundBoard> RoundBoards::get(std::int64_t round) {
    // Held while dealing: concurrent first requests of a round would all deal
    // the same board, and dealing once per round is cheap enough to serialise.
    std::lock_guard lock(mutex_);
    if (auto it = boards_.find(round); it != boards_.end()) return it->second;

    auto dealt = wz::server::deal_round(dawg_, secret_, kRoom, round, options_);
    auto board = std::make_shared<RoundBoard>();
    board->round = round;
    board->board = dealt.board;
    board->words = std::move(dealt.words);
    for (const auto& digest_and_word : wz::server::royale_digests(board->words, salt_)) {
        board->hashs.push_back({{"hash", digest_and_word.hash}, {"points", digest_and_word.points}});
    }
    for (std::size_t i = 0; i < board->words.size(); ++i) {
        int points = board->hashs[i]["points"].get<int>();
        board->word_points.emplace(board->words[i], points);
        board->total_points += points;
    }
    boards_.emplace(round, board);
    while (boards_.size() > keep_) boards_.erase(boards_.begin());
    return board;
}

}  // namespace wz::royale
