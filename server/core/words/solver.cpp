#include "server/core/words/solver.h"

#include <algorithm>
#include <bit>

namespace wz::server {
namespace {

constexpr std::size_t kInitialSlots = 2048;

std::size_t hash_key(std::uint64_t low, std::uint64_t high) {
    std::uint64_t h = low * 0x9E3779B97F4A7C15ull;
    h ^= (high + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

Solver::Solver(const Dawg& dawg) : dawg_(dawg), slots_(kInitialSlots), marks_(kInitialSlots, 0) {
    found_.reserve(512);
}

void Solver::record(const Key& key) {
    std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash_key(key.low, key.high) & mask;
    while (marks_[slot] == generation_) {
        if (slots_[slot] == key) return;
        slot = (slot + 1) & mask;
    }
    slots_[slot] = key;
    marks_[slot] = generation_;
    found_.push_back(key);
    if (found_.size() * 2 > slots_.size()) {
        // Rare: only boards with more than a thousand words get here.
        slots_.assign(slots_.size() * 2, Key{});
        marks_.assign(slots_.size(), 0);
        generation_ = 1;
        mask = slots_.size() - 1;
        for (const Key& k : found_) {
            std::size_t s = hash_key(k.low, k.high) & mask;
            while (marks_[s] == generation_) s = (s + 1) & mask;
            slots_[s] = k;
            marks_[s] = generation_;
        }
    }
}

void Solver::visit(Dawg::NodeId node, int tile, std::uint32_t used, int depth, Key key) {
    if (depth >= kMinWordLetters && dawg_.is_terminal(node)) {
        Key full = key;
        full.high |= static_cast<std::uint64_t>(depth) << 20;
        record(full);
    }
    std::uint32_t next = kNeighbours[tile] & ~used;
    while (next != 0) {
        const int t = std::countr_zero(next);
        next &= next - 1;
        const Dawg::NodeId child = dawg_.child(node, board_[t]);
        if (child == Dawg::kNoNode) continue;
        Key k = key;
        if (depth < 12) {
            k.low |= static_cast<std::uint64_t>(board_[t]) << (5 * depth);
        } else {
            k.high |= static_cast<std::uint64_t>(board_[t]) << (5 * (depth - 12));
        }
        visit(child, t, used | (1u << t), depth + 1, k);
    }
}

void Solver::run(const BoardLetters& board) {
    board_ = board;
    found_.clear();
    if (++generation_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        generation_ = 1;
    }
    for (int t = 0; t < kBoardTiles; ++t) {
        if (board_[t] >= alphabet::kLetterCount) continue;
        const Dawg::NodeId child = dawg_.child(dawg_.root(), board_[t]);
        if (child == Dawg::kNoNode) continue;
        Key k;
        k.low = board_[t];
        visit(child, t, 1u << t, 1, k);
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
            w[i] = static_cast<alphabet::Letter>(bits & 31);
        }
        letters.push_back(std::move(w));
    }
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
