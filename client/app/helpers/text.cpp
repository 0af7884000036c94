/*
 * Shortens a number by dividing it by 1000 until it fits a suffix, then rounding to one decimal.
 */
#include "client/app/helpers/text.h"

#include <array>
#include <cstdio>

namespace wz::app {

std::string formatBigNumber(std::int64_t n) {
    static constexpr std::array<const char*, 7> kSuffixes{"", "k", "m", "M", "b", "B", "t"};
    const std::string sign = n < 0 ? "-" : "";
    // Through double: the absolute value of INT64_MIN does not fit.
    double value = n < 0 ? -static_cast<double>(n) : static_cast<double>(n);
    std::size_t suffix = 0;
    // 1234567 takes two steps to 1.234567 and suffix "m". The second condition stops at the last
    // suffix.
    while (value >= 1000 && suffix + 1 < kSuffixes.size()) {
        value /= 1000;
        ++suffix;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    std::string number = buf;
    // Whole results lose their decimal: "2.0" becomes "2".
    if (number.size() >= 2 && number.compare(number.size() - 2, 2, ".0") == 0) number.resize(number.size() - 2);
    return sign + number + kSuffixes[suffix];
}

}  // namespace wz::app
