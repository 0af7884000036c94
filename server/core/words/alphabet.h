#pragma once
// The 32 letters of the Polish alphabet, in dictionary order:
//   a ą b c ć d e ę f g h i j k l ł m n ń o ó p r s ś t u w y z ź ż
// Everything below the text layer (dictionaries, boards, the solver) works on
// letter indices 0..31, so a set of letters fits one 32-bit mask and a word
// sorted by index bytes is sorted in Polish order.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wz::server::alphabet {

inline constexpr int kLetterCount = 32;
using Letter = std::uint8_t;

std::string_view upper(int index);
std::string_view lower(int index);

// Index of one letter given in either case; nullopt for anything else
// (q, v, x, digits, two letters, invalid UTF-8).
std::optional<int> index_of(char32_t code_point);
std::optional<int> index_of(std::string_view one_letter);

// Value a tile shows in Battle Royale.
int value(int index);
// Value of an upper-case tile text; nullopt for a text that is not a letter.
std::optional<int> value_of(std::string_view upper_letter);

// Share of the letter in Polish text, in hundredths of a percent; the weights
// add up to 10000. Dealing draws tiles with these weights.
int frequency(int index);

// A word in either case as letter indices; nullopt when any character is not
// one of the 32 letters.
std::optional<std::vector<Letter>> to_letters(std::string_view word);
std::string to_upper(std::span<const Letter> letters);
std::string to_lower(std::span<const Letter> letters);

}  // namespace wz::server::alphabet
