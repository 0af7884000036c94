/*
 * Folds words to upper case, hashes them through md5_hex and scores them by length.
 */
#include "common/word_rules.h"

#include "common/md5.h"
#include "common/utf8.h"

namespace wz::word_rules {

std::string normalised(std::string_view word) { return utf8::upper(word); }

std::string digest(std::string_view word) { return md5_hex(word); }

std::string salted_digest(std::string_view word, std::string_view salt) {
    std::string text(word);
    text.append(salt);
    return md5_hex(text);
}

int classic_points(std::string_view word) {
    // Signed, so n - 2 cannot wrap for short words; 5 letters give 3 * 3 = 9.
    const auto n = static_cast<long>(utf8::length(word));
    return n < 2 ? 0 : static_cast<int>((n - 2) * (n - 2));
}

}  // namespace wz::word_rules
