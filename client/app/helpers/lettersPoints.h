#pragma once
// `lettersPoints`: the value of each letter of the Polish alphabet that
// tiles show when the owner asks for values (Battle Royale boards).
#include <optional>
#include <string_view>

namespace wz::app {

// The value of an upper-case letter given as UTF-8 text ("Ź" is 9), or
// nothing for a text that is not one of the 32 letters of the table.
std::optional<int> letter_points(std::string_view upper_case_letter);

}  // namespace wz::app
