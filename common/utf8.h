#pragma once
// UTF-8 text helpers. Lengths and positions count code points, not bytes;
// case mapping follows Unicode, so Polish letters map as they should.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wz::utf8 {

bool is_valid(std::string_view text);
std::size_t length(std::string_view text);
// Code points [start, start + count); clipped to the text. Invalid bytes are
// replaced by U+FFFD.
std::string substring(std::string_view text, std::size_t start, std::size_t count = std::string::npos);
std::string upper(std::string_view text);
std::string lower(std::string_view text);
std::vector<char32_t> decode(std::string_view text);
std::string encode(char32_t code_point);
std::string encode(const std::vector<char32_t>& code_points);

}  // namespace wz::utf8
