/*
 * Turns words into MD5 hex digests, singly or as lists that keep the input's order and repeats.
 * Upper-casing first gives both cases of a word one digest.
 */
#include "server/core/words/digests.h"

#include "common/md5.h"
#include "common/utf8.h"
#include "server/core/words/scoring.h"

namespace wz::server {

std::string classic_digest(std::string_view word) { return wz::md5_hex(wz::utf8::upper(word)); }

std::string royale_digest(std::string_view word, std::string_view salt) {
    std::string text = wz::utf8::upper(word);
    // The salt joins after upper-casing, so its own case counts.
    text.append(salt);
    return wz::md5_hex(text);
}

std::vector<std::string> classic_digests(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    for (const auto& w : words) out.push_back(classic_digest(w));
    return out;
}

std::vector<WordDigest> royale_digests(const std::vector<std::string>& words, std::string_view salt) {
    std::vector<WordDigest> out;
    out.reserve(words.size());
    // Points come from the word itself, without the salt.
    for (const auto& w : words) out.push_back({royale_digest(w, salt), royale_word_points(w)});
    return out;
}

}  // namespace wz::server
