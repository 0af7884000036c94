#pragma once
// What a board carries instead of its words: the clients judge a traced word
// by digest, so the word list itself never leaves the server.
#include <string>
#include <string_view>
#include <vector>

namespace wz::server {

// md5_hex of the upper-case word.
std::string classic_digest(std::string_view word);
// md5_hex of the upper-case word followed by the salt.
std::string royale_digest(std::string_view word, std::string_view salt);

struct WordDigest {
    std::string hash;
    int points = 0;
    bool operator==(const WordDigest&) const = default;
};

std::vector<std::string> classic_digests(const std::vector<std::string>& words);
// With royale_word_points for each word.
std::vector<WordDigest> royale_digests(const std::vector<std::string>& words, std::string_view salt);

}  // namespace wz::server
