/*
 * Converts boards between their text form and letter indices, and builds the table of touching
 * tiles. Turning a lower-case board into indices and back gives upper-case letters.
 */
#include "server/core/words/board.h"

namespace wz::server {
namespace {

constexpr std::array<std::uint16_t, kBoardTiles> make_neighbours() {
    std::array<std::uint16_t, kBoardTiles> out{};
    for (int i = 0; i < kBoardTiles; ++i) {
        const int r = i / 4, c = i % 4;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = c + dc;
                // Checking row and column separately stops a row's end from touching the next
                // row's start. Tile 0 gets tiles 1, 4 and 5, so its mask is 0x0032.
                if ((dr != 0 || dc != 0) && rr >= 0 && rr < 4 && cc >= 0 && cc < 4) {
                    out[i] = static_cast<std::uint16_t>(out[i] | (1u << (rr * 4 + cc)));
                }
            }
        }
    }
    return out;
}

}  // namespace

const std::array<std::uint16_t, kBoardTiles> kNeighbours = make_neighbours();

std::optional<BoardLetters> to_letters(const Board& board) {
    BoardLetters out{};
    for (int i = 0; i < kBoardTiles; ++i) {
        const auto index = alphabet::index_of(board.letters[i]);
        // One unreadable tile rejects the whole board.
        if (!index) return std::nullopt;
        out[i] = static_cast<alphabet::Letter>(*index);
    }
    return out;
}

Board to_board(const BoardLetters& letters) {
    Board out;
    for (int i = 0; i < kBoardTiles; ++i) out.letters[i] = std::string(alphabet::upper(letters[i]));
    return out;
}

}  // namespace wz::server
