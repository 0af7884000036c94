#pragma once
// What a board carries instead of its words: the clients judge a traced word
// by digest, so the word list itself never leaves the server. Each word is
// put in normal form and digested by the rules the client judges with.
#include <string>
#include <string_view>
#include <vector>

namespace wz::server {

struct WordDigest {
    std::string hash;
    int points = 0;
    bool operator==(const WordDigest&) const = default;
};

std::vector<std::string> classic_digests(const std::vector<std::string>& words);
// Salted, with royale_word_points for each word.
std::vector<WordDigest> royale_digests(const std::vector<std::string>& words, std::string_view salt);

}  // namespace wz::server
