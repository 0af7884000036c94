/*
 * Maps between Polish letters as UTF-8 text, code points and small indices, and gives each
 * letter's value and weight. One constant table holds the data, and a letter's index is its
 * position there. Parsing decodes a code point with next_code_point and looks it up with index_of;
 * the way back to text reads the table directly. Nothing here changes at run time.
 */
#include "server/core/words/alphabet.h"

#include <array>

namespace wz::server::alphabet {
namespace {

// A row keeps each letter twice: as a code point, compared with decoded input, and as UTF-8 text,
// used for output. Row order defines the indices (a is 0, ą is 1, ż is 31), so moving a row
// changes the meaning of every Letter.
struct LetterInfo {
    char32_t lower;
    char32_t upper;
    std::string_view lower_text;
    std::string_view upper_text;
    int value;
    int frequency;  // hundredths of a percent of letters in Polish text
};

// Frequencies are the usual published shares for Polish text, rounded and
// nudged so the weights add up to exactly 10000.
constexpr std::array<LetterInfo, kLetterCount> kLetters{{
    {U'a', U'A', "a", "A", 1, 893},      {U'ą', U'Ą', "ą", "Ą", 5, 99},
    {U'b', U'B', "b", "B", 3, 147},      {U'c', U'C', "c", "C", 2, 397},
    {U'ć', U'Ć', "ć", "Ć", 6, 40},       {U'd', U'D', "d", "D", 2, 326},
    {U'e', U'E', "e", "E", 1, 768},      {U'ę', U'Ę', "ę", "Ę", 5, 111},
    {U'f', U'F', "f", "F", 5, 30},       {U'g', U'G', "g", "G", 3, 142},
    {U'h', U'H', "h", "H", 3, 108},      {U'i', U'I', "i", "I", 1, 823},
    {U'j', U'J', "j", "J", 3, 228},      {U'k', U'K', "k", "K", 2, 352},
    {U'l', U'L', "l", "L", 2, 210},      {U'ł', U'Ł', "ł", "Ł", 3, 182},
    {U'm', U'M', "m", "M", 2, 280},      {U'n', U'N', "n", "N", 1, 553},
    {U'ń', U'Ń', "ń", "Ń", 7, 20},       {U'o', U'O', "o", "O", 1, 777},
    {U'ó', U'Ó', "ó", "Ó", 5, 85},       {U'p', U'P', "p", "P", 2, 314},
    {U'r', U'R', "r", "R", 1, 470},      {U's', U'S', "s", "S", 1, 433},
    {U'ś', U'Ś', "ś", "Ś", 5, 66},       {U't', U'T', "t", "T", 2, 399},
    {U'u', U'U', "u", "U", 3, 250},      {U'w', U'W', "w", "W", 1, 466},
    {U'y', U'Y', "y", "Y", 2, 377},      {U'z', U'Z', "z", "Z", 1, 565},
    {U'ź', U'Ź', "ź", "Ź", 9, 6},        {U'ż', U'Ż', "ż", "Ż", 5, 83},
}};

constexpr int total_frequency() {
    int sum = 0;
    for (const auto& l : kLetters) sum += l.frequency;
    return sum;
}
static_assert(total_frequency() == 10000, "letter weights must add up to 10000");

// Direct table for ASCII, a scan for the few Polish letters above it.
constexpr std::array<std::int8_t, 128> make_ascii_table() {
    std::array<std::int8_t, 128> table{};
    // Index 0 is the letter a, so "no letter" needs a value of its own; q, v and x keep the -1.
    for (auto& t : table) t = -1;
    for (int i = 0; i < kLetterCount; ++i) {
        if (kLetters[i].lower < 128) {
            // Both cases share one index: c and C give 3.
            table[kLetters[i].lower] = static_cast<std::int8_t>(i);
            table[kLetters[i].upper] = static_cast<std::int8_t>(i);
        }
    }
    return table;
}
constexpr auto kAscii = make_ascii_table();

// Decodes one UTF-8 sequence at text[pos]; returns the code point and moves
// pos, or U+FFFFFFFF on malformed input.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
    // char may be signed, and bytes from 0x80 up would then turn negative in the comparisons
    // below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // The high bits of the first byte tell how many bytes follow; the remaining bits start the
    // code point.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A continuation byte without a lead, or 0xF8 and above. pos stays where it was on every
        // failure, so callers must stop rather than loop on.
        return 0xFFFFFFFF;
    }
    // The last byte needed is at pos + extra, so a sequence cut off by the end of the text is
    // refused before it is read.
    if (pos + extra >= text.size()) return 0xFFFFFFFF;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0xFFFFFFFF;
        // Each further byte adds six bits: ą is C4 85, which gives 0x04 and 0x05, and 4 * 64 + 5
        // is 0x105.
        cp = (cp << 6) | (b & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // C1 81, for example, would decode to 0x41, the letter A, which has to be written as one byte.
    if (cp < kSmallest[extra]) return 0xFFFFFFFF;  // overlong form
    pos += extra + 1;
    return cp;
}

}  // namespace

// at() throws std::out_of_range for a bad index in these four; a negative one converts to a huge
// unsigned number and is caught as well.
std::string_view upper(int index) { return kLetters.at(index).upper_text; }
std::string_view lower(int index) { return kLetters.at(index).lower_text; }
int value(int index) { return kLetters.at(index).value; }
int frequency(int index) { return kLetters.at(index).frequency; }

std::optional<int> index_of(char32_t cp) {
    if (cp < 128) {
        const int i = kAscii[cp];
        if (i < 0) return std::nullopt;
        return i;
    }
    for (int i = 0; i < kLetterCount; ++i) {
        if (kLetters[i].lower == cp || kLetters[i].upper == cp) return i;
    }
    return std::nullopt;
}

std::optional<int> index_of(std::string_view one_letter) {
    if (one_letter.empty()) return std::nullopt;
    std::size_t pos = 0;
    const char32_t cp = next_code_point(one_letter, pos);
    // The text must be exactly one letter: after "ab" pos is 1 and the size 2, so it is refused.
    if (cp == 0xFFFFFFFF || pos != one_letter.size()) return std::nullopt;
    return index_of(cp);
}

std::optional<int> value_of(std::string_view upper_letter) {
    for (int i = 0; i < kLetterCount; ++i) {
        // Compares with the capital form only: "Ą" gives 5, while "ą" gives nullopt.
        if (kLetters[i].upper_text == upper_letter) return kLetters[i].value;
    }
    return std::nullopt;
}

std::optional<std::vector<Letter>> to_letters(std::string_view word) {
    std::vector<Letter> out;
    // The byte count is an upper bound for the letters: "żaba" has 5 bytes and becomes the 4
    // indices 31, 0, 2, 0.
    out.reserve(word.size());
    std::size_t pos = 0;
    while (pos < word.size()) {
        const char32_t cp = next_code_point(word, pos);
        if (cp == 0xFFFFFFFF) return std::nullopt;
        const auto i = index_of(cp);
        // One unknown character rejects the whole word; an empty word gives an empty list, not
        // nullopt.
        if (!i) return std::nullopt;
        out.push_back(static_cast<Letter>(*i));
    }
    return out;
}

std::string to_upper(std::span<const Letter> letters) {
    std::string out;
    // No letter in the table takes more than two bytes in UTF-8, so the string does not have to
    // grow.
    out.reserve(letters.size() * 2);
    for (Letter l : letters) out += kLetters.at(l).upper_text;
    return out;
}

std::string to_lower(std::span<const Letter> letters) {
    std::string out;
    out.reserve(letters.size() * 2);
    for (Letter l : letters) out += kLetters.at(l).lower_text;
    return out;
}

}  // namespace wz::server::alphabet
