#pragma once
// A 4 x 4 board. Tile i sits in row i / 4 and column i % 4 (row by row, top
// left first); a word is a path through tiles that touch, diagonals included,
// using no tile twice.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "server/core/words/alphabet.h"

namespace wz::server {

inline constexpr int kBoardTiles = 16;
inline constexpr int kMinWordLetters = 3;
inline constexpr int kMaxWordLetters = 16;

// Upper-case UTF-8 letters, the texts the servers send.
struct Board {
    std::array<std::string, kBoardTiles> letters;
    bool operator==(const Board&) const = default;
};

// The same board as letter indices, the form the solver reads.
using BoardLetters = std::array<alphabet::Letter, kBoardTiles>;

// Bit j of kNeighbours[i] is set when tiles i and j touch.
extern const std::array<std::uint16_t, kBoardTiles> kNeighbours;

// nullopt when a tile holds anything but one of the 32 letters (either case).
std::optional<BoardLetters> to_letters(const Board& board);
Board to_board(const BoardLetters& letters);

}  // namespace wz::server
