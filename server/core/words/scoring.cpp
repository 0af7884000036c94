#include "server/core/words/scoring.h"

#include "common/utf8.h"
#include "server/core/words/alphabet.h"

namespace wz::server {
namespace {

int length_points(long n) { return n < 2 ? 0 : static_cast<int>((n - 2) * (n - 2)); }

}  // namespace

int classic_word_points(std::string_view word) {
    return length_points(static_cast<long>(wz::utf8::length(word)));
}

int royale_word_points(std::string_view word) {
    const auto code_points = wz::utf8::decode(word);
    int sum = 0;
    for (char32_t cp : code_points) {
        if (const auto index = alphabet::index_of(cp)) sum += alphabet::value(*index);
    }
    const int bonus = length_points(static_cast<long>(code_points.size()));
    return sum + (bonus > 0 ? bonus - 1 : 0);
}

}  // namespace wz::server
