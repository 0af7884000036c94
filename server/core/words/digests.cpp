/*
 * Turns a word list into digests of the same number and order, putting each word in normal form
 * before hashing. The royale variant pairs each digest with points, which are counted from the
 * word as passed in.
 */
#include "server/core/words/digests.h"

#include "common/word_rules.h"
#include "server/core/words/scoring.h"

namespace wz::server {

std::vector<std::string> classic_digests(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    for (const auto& w : words) out.push_back(wz::word_rules::digest(wz::word_rules::normalised(w)));
    return out;
}

std::vector<WordDigest> royale_digests(const std::vector<std::string>& words, std::string_view salt) {
    std::vector<WordDigest> out;
    out.reserve(words.size());
    for (const auto& w : words) {
        out.push_back({wz::word_rules::salted_digest(wz::word_rules::normalised(w), salt), royale_word_points(w)});
    }
    return out;
}

}  // namespace wz::server
