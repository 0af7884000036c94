#include "client/app/helpers/lettersPoints.h"

#include <array>
#include <utility>

namespace wz::app {
namespace {

// Keys are texts because letters such as "Ą" take two bytes in UTF-8.
constexpr std::array<std::pair<std::string_view, int>, 32> kPoints{{
    {"A", 1}, {"Ą", 5}, {"B", 3}, {"C", 2}, {"Ć", 6}, {"D", 2}, {"E", 1}, {"Ę", 5},
    {"F", 5}, {"G", 3}, {"H", 3}, {"I", 1}, {"J", 3}, {"K", 2}, {"L", 2}, {"Ł", 3},
    {"M", 2}, {"N", 1}, {"Ń", 7}, {"O", 1}, {"Ó", 5}, {"P", 2}, {"R", 1}, {"S", 1},
    {"Ś", 5}, {"T", 2}, {"U", 3}, {"W", 1}, {"Y", 2}, {"Z", 1}, {"Ź", 9}, {"Ż", 5},
}};

}  // namespace

std::optional<int> letter_points(std::string_view upper_case_letter) {
    for (const auto& [letter, points] : kPoints)
        if (letter == upper_case_letter) return points;
    return std::nullopt;
}

}  // namespace wz::app
