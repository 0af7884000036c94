#pragma once
// Finds every dictionary word on a board: paths of 3 to 16 touching tiles,
// no tile twice. Words come back once each, however many paths spell them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/core/words/board.h"
#include "server/core/words/dawg.h"

namespace wz::server {

// Upper-case UTF-8, shortest first, then in Polish alphabetical order, so
// the answers lists come grouped by length. An invalid board has no words.
std::vector<std::string> solve(const Dawg& dawg, const Board& board);

// The reusable form for hot loops (dealing, measuring): one Solver per
// thread keeps its scratch between boards, so a search allocates nothing.
class Solver {
public:
    explicit Solver(const Dawg& dawg);

    // Number of distinct words on the board.
    std::size_t count(const BoardLetters& board);
    // The distinct words, ordered as solve() orders them.
    std::vector<std::string> words(const BoardLetters& board);

private:
    struct Key {
        std::uint64_t low = 0;   // letters 0..11, 5 bits each
        std::uint64_t high = 0;  // letters 12..15, then the length from bit 20
        bool operator==(const Key&) const = default;
    };
    void run(const BoardLetters& board);
    void visit(Dawg::Node node, int tile, std::uint32_t used, int depth);
    void record(int length);

    const Dawg& dawg_;
    BoardLetters board_{};
    std::array<std::uint8_t, kBoardTiles> path_{};  // tiles of the word being followed
    std::array<std::uint32_t, kBoardTiles + 1> letter_bits_{};  // 1 << letter; 0 for the padding tile
    std::vector<Key> slots_;          // open-addressing set, size a power of two
    std::vector<std::uint32_t> marks_;  // slot is live when marks_[i] == generation_
    std::uint32_t generation_ = 0;
    std::vector<Key> found_;
};

}  // namespace wz::server
