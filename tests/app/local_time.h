#pragma once
// Tests of calendar rules run in a fixed zone with a DST change.
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace wz::app::testing {

inline void use_warsaw_time() {
    setenv("TZ", "Europe/Warsaw", 1);
    tzset();
}

// Epoch seconds of a Warsaw wall-clock time (must not fall in a DST gap).
inline std::int64_t warsaw(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    use_warsaw_time();
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

}  // namespace wz::app::testing
