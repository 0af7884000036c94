/*
 * Adds up the tile values of a word's letters and a length bonus derived from its Classic points.
 */
#include "server/core/words/scoring.h"

#include "common/utf8.h"
#include "common/word_rules.h"
#include "server/core/words/alphabet.h"

namespace wz::server {

int royale_word_points(std::string_view word) {
    int sum = 0;
    for (char32_t cp : wz::utf8::decode(word)) {
        if (const auto index = alphabet::index_of(cp)) sum += alphabet::value(*index);
    }
    const int bonus = wz::word_rules::classic_points(word);
    // Without the test a word of 0 Classic points would lose one.
    return sum + (bonus > 0 ? bonus - 1 : 0);
}

}  // namespace wz::server
