#pragma once
// The word rules that both sides of a round apply. The server digests its
// board's words and the client digests the traced tile text with the same
// functions, so a word's digest cannot come out differently on the two sides.
#include <string>
#include <string_view>

namespace wz::word_rules {

// The one form words are compared, sent and digested in: Unicode upper case,
// so Polish letters fold too. Board letters and solver words are already in
// it; the servers apply it to the words players post.
std::string normalised(std::string_view word);

// Hex MD5 of the word's UTF-8 text exactly as given: nothing is trimmed or
// re-cased here, so a word that is not in normal form matches no board.
std::string digest(std::string_view word);
// Hex MD5 of the word followed by the salt (royale rounds).
std::string salted_digest(std::string_view word, std::string_view salt);

// Classic points: (n - 2)^2 for n letters (code points, not bytes), 0 below
// 2 letters.
int classic_points(std::string_view word);

}  // namespace wz::word_rules
