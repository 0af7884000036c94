/*
 * Draws boards from a keyed byte stream and keeps the first with enough words, or else the richest
 * one tried. Each candidate opens its own stream, whose numbers become letters through the
 * cumulative weights. The solver then counts the candidate's words, and only the chosen board has
 * its words listed. The same secret, room, round, dictionary and options therefore give the same
 * result.
 */
#include "server/core/words/dealer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <string>

#include "server/core/words/solver.h"

namespace wz::server {
namespace {

// Cumulative letter weights, for drawing a letter from a number below 10000.
constexpr std::uint32_t kWeightTotal = 10000;

std::array<std::uint32_t, alphabet::kLetterCount> cumulative_weights() {
    std::array<std::uint32_t, alphabet::kLetterCount> out{};
    std::uint32_t sum = 0;
    for (int i = 0; i < alphabet::kLetterCount; ++i) {
        sum += static_cast<std::uint32_t>(alphabet::frequency(i));
        out[i] = sum;
    }
    return out;
}

// Block k of HMAC-SHA256(secret, label | room | round | candidate | k). Each
// candidate has its own stream, so candidate n can be computed on its own.
class ByteStream {
public:
    ByteStream(std::string_view secret, std::string_view room, std::int64_t round, int candidate) : secret_(secret) {
        // The zero bytes keep the fields apart: without them round 1, candidate 12 would read the
        // same as round 11, candidate 2.
        message_ = "wyrazomat board";
        message_.push_back('\0');
        message_.append(room);
        message_.push_back('\0');
        message_ += std::to_string(round);
        message_.push_back('\0');
        message_ += std::to_string(candidate);
        message_.push_back('\0');
        prefix_ = message_.size();
    }

    std::uint32_t next_u32() {
        if (used_ + 4 > block_.size()) refill();
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | block_[used_ + i];
        used_ += 4;
        return v;
    }

private:
    void refill() {
        // Cuts off the previous block number, so only the counter differs between blocks.
        message_.resize(prefix_);
        message_ += std::to_string(counter_++);
        unsigned int length = 0;
        HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
             reinterpret_cast<const unsigned char*>(message_.data()), message_.size(), block_.data(), &length);
        used_ = 0;
    }

    // A view, not a copy: the secret's bytes must outlive the stream.
    std::string_view secret_;
    std::string message_;
    std::size_t prefix_ = 0;
    std::uint64_t counter_ = 0;
    std::array<unsigned char, 32> block_{};
    // Starting at the block's end makes the first read fill it. One block then gives eight
    // numbers.
    std::size_t used_ = 32;
};

alphabet::Letter draw_letter(ByteStream& stream) {
    static const auto cumulative = cumulative_weights();
    // Values at or above the last whole multiple of the total would favour
    // the first letters; draw again instead.
    constexpr std::uint32_t limit = (0xFFFFFFFFu / kWeightTotal) * kWeightTotal;
    std::uint32_t v;
    do {
        v = stream.next_u32();
    } while (v >= limit);
    const std::uint32_t pick = v % kWeightTotal;
    // The pick is at most 9999 and the last sum is 10000, so the search stops inside the table. A
    // letter of weight w owns w picks.
    int i = 0;
    while (cumulative[i] <= pick) ++i;
    return static_cast<alphabet::Letter>(i);
}

}  // namespace

BoardLetters candidate_board(std::string_view secret, std::string_view room, std::int64_t round, int index) {
    ByteStream stream(secret, room, round, index);
    BoardLetters letters{};
    for (auto& l : letters) l = draw_letter(stream);
    return letters;
}

DealtBoard deal_round(const Dawg& dawg, std::string_view secret, std::string_view room, std::int64_t round,
                      const DealerOptions& options) {
    Solver solver(dawg);
    const int attempts = options.max_attempts < 1 ? 1 : options.max_attempts;
    BoardLetters best{};
    std::size_t best_count = 0;
    int tried = 0;
    for (int i = 0; i < attempts; ++i) {
        const BoardLetters candidate = candidate_board(secret, room, round, i);
        const std::size_t count = solver.count(candidate);
        ++tried;
        // The first candidate is taken even with no words, so the result is a drawn board. On a
        // tie the earlier candidate stays.
        if (i == 0 || count > best_count) {
            best = candidate;
            best_count = count;
        }
        // With a minimum of 50 and counts 30, 45, 60, the third board is dealt and three attempts
        // are reported.
        if (count >= options.min_words) break;
    }
    DealtBoard out;
    out.board = to_board(best);
    out.words = solver.words(best);
    out.attempts = tried;
    return out;
}

Board deal(const Dawg& dawg, std::string_view secret, std::string_view room, std::int64_t round,
           const DealerOptions& options) {
    return deal_round(dawg, secret, room, round, options).board;
}

}  // namespace wz::server
