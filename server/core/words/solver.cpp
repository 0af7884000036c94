/*
 * Walks the board depth-first in step with the dictionary graph, so a path is dropped as soon as
 * no word continues it. run() prepares the letter bits and starts visit() from each tile that can
 * begin a word; visit() extends the path and passes complete words to record(), which packs them
 * into keys and drops repeats. count() and words() then read found_, which the next run() clears.
 */
#include "server/core/words/solver.h"

#include <algorithm>
#include <array>
#include <bit>

namespace wz::server {
namespace {

// Must be a power of two, because record() turns a hash into a slot with a bit mask.
constexpr std::size_t kInitialSlots = 2048;

// The neighbours of each tile, padded to eight with tile 16.
constexpr std::array<std::array<std::uint8_t, 8>, kBoardTiles> make_neighbour_list() {
    // Corner tile 0, for example, gets 1, 4, 5 and then 16 five times.
    std::array<std::array<std::uint8_t, 8>, kBoardTiles> out{};
    for (int i = 0; i < kBoardTiles; ++i) {
        int n = 0;
        const int r = i / 4, c = i % 4;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if ((dr != 0 || dc != 0) && rr >= 0 && rr < 4 && cc >= 0 && cc < 4) {
                    out[i][n++] = static_cast<std::uint8_t>(rr * 4 + cc);
                }
            }
        }
        while (n < 8) out[i][n++] = kBoardTiles;
    }
    return out;
}
constexpr auto kNeighbourList = make_neighbour_list();

// The final shift folds high bits into the low ones, the only bits the slot mask keeps.
std::size_t hash_key(std::uint64_t low, std::uint64_t high) {
    std::uint64_t h = low * 0x9E3779B97F4A7C15ull;
    h ^= (high + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

Solver::Solver(const Dawg& dawg) : dawg_(dawg), slots_(kInitialSlots), marks_(kInitialSlots, 0) {
    found_.reserve(512);
}

// The key holds letters, not tiles, so different paths that spell one word give equal keys and the
// second is dropped.
void Solver::record(int length) {
    Key key;
    for (int i = 0; i < length; ++i) {
        const std::uint64_t letter = board_[path_[i]];
        if (i < 12) {
            key.low |= letter << (5 * i);
        } else {
            key.high |= letter << (5 * (i - 12));
        }
    }
    // The length tells apart words that differ only by trailing letters of index 0, which set no
    // bits.
    key.high |= static_cast<std::uint64_t>(length) << 20;
    std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash_key(key.low, key.high) & mask;
    // Probing ends because the table is kept at most half full, so a free slot is always there.
    while (marks_[slot] == generation_) {
        if (slots_[slot] == key) return;
        slot = (slot + 1) & mask;
    }
    slots_[slot] = key;
    marks_[slot] = generation_;
    found_.push_back(key);
    // With 2048 slots the 1025th word triggers the growth to 4096.
    if (found_.size() * 2 > slots_.size()) {
        // Rare: only boards with more than a thousand words get here.
        slots_.assign(slots_.size() * 2, Key{});
        marks_.assign(slots_.size(), 0);
        // All marks are 0 now, so generation 1 makes every slot free before the words are put
        // back.
        generation_ = 1;
        mask = slots_.size() - 1;
        for (const Key& k : found_) {
            std::size_t s = hash_key(k.low, k.high) & mask;
            while (marks_[s] == generation_) s = (s + 1) & mask;
            // No equality test is needed here, since found_ holds each key once.
            slots_[s] = k;
            marks_[s] = generation_;
        }
    }
}

// Called with path_[0..depth) holding the tiles that spell the prefix that
// led to `node`; the last of them is `tile`.
void Solver::visit(Dawg::Node node, int tile, std::uint32_t used, int depth) {
    // The search goes on after a hit, because a word may also be the beginning of a longer one.
    if (depth >= kMinWordLetters && Dawg::is_terminal(node)) record(depth);
    if (node.mask == 0) return;  // a word's last letter: common, and nothing follows
    // Which free neighbours continue a word, worked out without branches:
    // a branch per dictionary test mispredicts often enough to cost more
    // than the tests themselves. Short neighbour lists are padded with tile
    // 16, whose letter bit is 0.
    const std::uint8_t* around = kNeighbourList[tile].data();
    std::uint32_t next = 0;
    for (int k = 0; k < 8; ++k) {
        const int t = around[k];
        next |= static_cast<std::uint32_t>((node.mask & letter_bits_[t]) != 0) << t;
    }
    // Drops tiles already on the path and the padding bit, leaving only real tiles 0 to 15.
    next &= ~used & 0xFFFFu;
    while (next != 0) {
        const int t = std::countr_zero(next);
        // Clears the lowest set bit, the one just taken: 10010 in binary gives tile 1 and leaves
        // 10000 for tile 4.
        next &= next - 1;
        path_[depth] = static_cast<std::uint8_t>(t);
        // The mask test above has shown that this child exists.
        visit(dawg_.child(node, board_[t]), t, used | (1u << t), depth + 1);
    }
}

void Solver::run(const BoardLetters& board) {
    board_ = board;
    // A tile without a valid letter gets no bit, so no path can enter it.
    for (int t = 0; t < kBoardTiles; ++t) letter_bits_[t] = board[t] < alphabet::kLetterCount ? 1u << board[t] : 0u;
    letter_bits_[kBoardTiles] = 0;
    found_.clear();
    // A new generation empties the set without touching its slots. When the counter wraps to 0 the
    // marks must be cleared, or marks left from long ago would look live again.
    if (++generation_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        generation_ = 1;
    }
    for (int t = 0; t < kBoardTiles; ++t) {
        if (board_[t] >= alphabet::kLetterCount) continue;
        if (!Dawg::has_child(dawg_.root(), board_[t])) continue;
        const Dawg::Node child = dawg_.child(dawg_.root(), board_[t]);
        path_[0] = static_cast<std::uint8_t>(t);
        visit(child, t, 1u << t, 1);
    }
}

std::size_t Solver::count(const BoardLetters& board) {
    run(board);
    return found_.size();
}

std::vector<std::string> Solver::words(const BoardLetters& board) {
    run(board);
    std::vector<std::vector<alphabet::Letter>> letters;
    letters.reserve(found_.size());
    for (const Key& k : found_) {
        const int length = static_cast<int>(k.high >> 20);
        std::vector<alphabet::Letter> w(length);
        for (int i = 0; i < length; ++i) {
            const std::uint64_t bits = i < 12 ? k.low >> (5 * i) : k.high >> (5 * (i - 12));
            // Undoes the packing in record(): the low five bits after the shift are letter i.
            w[i] = static_cast<alphabet::Letter>(bits & 31);
        }
        letters.push_back(std::move(w));
    }
    // Compares letter indices rather than UTF-8 text, where Ą would sort after Z.
    std::sort(letters.begin(), letters.end(), [](const auto& a, const auto& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<std::string> out;
    out.reserve(letters.size());
    for (const auto& w : letters) out.push_back(alphabet::to_upper(w));
    return out;
}

std::vector<std::string> solve(const Dawg& dawg, const Board& board) {
    const auto letters = to_letters(board);
    if (!letters) return {};
    Solver solver(dawg);
    return solver.words(*letters);
}

}  // namespace wz::server
