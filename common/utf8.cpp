/*
 * Works on UTF-8 text by decoding it to a vector of code points, changing or slicing that, and
 * encoding it again. Length, substring and case mapping all go through decode, so they share its
 * repair of invalid input and cost time linear in the whole text.
 */
#include "common/utf8.h"

#include <unicode/uchar.h>
#include <utf8cpp/utf8.h>

#include <cstdint>
#include <iterator>

namespace wz::utf8 {

bool is_valid(std::string_view text) { return ::utf8::is_valid(text.begin(), text.end()); }

std::vector<char32_t> decode(std::string_view text) {
    // Declared outside the if because text may point into it until the conversion below is done.
    std::string clean;
    if (!is_valid(text)) {
        ::utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(clean));
        text = clean;
    }
    std::vector<char32_t> out;
    ::utf8::utf8to32(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

// The library's append throws on surrogates and on values above U+10FFFF; code points that come
// from decode are free of both.
std::string encode(char32_t code_point) {
    std::string out;
    ::utf8::append(static_cast<std::uint32_t>(code_point), std::back_inserter(out));
    return out;
}

std::string encode(const std::vector<char32_t>& code_points) {
    std::string out;
    for (char32_t c : code_points) ::utf8::append(static_cast<std::uint32_t>(c), std::back_inserter(out));
    return out;
}

std::size_t length(std::string_view text) { return decode(text).size(); }

std::string substring(std::string_view text, std::size_t start, std::size_t count) {
    auto cps = decode(text);
    if (start >= cps.size()) return {};
    // Comparing count with what is left avoids overflow in start + count. With 5 code points,
    // start 3 and count 4, 4 > 2 and end becomes 5.
    std::size_t end = count == std::string::npos || count > cps.size() - start ? cps.size() : start + count;
    return encode(std::vector<char32_t>(cps.begin() + static_cast<std::ptrdiff_t>(start), cps.begin() + static_cast<std::ptrdiff_t>(end)));
}

std::string upper(std::string_view text) {
    auto cps = decode(text);
    // This is the one-to-one mapping without locale: the number of code points stays the same, and
    // 'ß' stays 'ß' rather than becoming "SS".
    for (auto& c : cps) c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    return encode(cps);
}

std::string lower(std::string_view text) {
    auto cps = decode(text);
    for (auto& c : cps) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    return encode(cps);
}

}  // namespace wz::utf8
