/*
 * Checks how big numbers are shortened for display, with one decimal and a suffix per size.
 */
#include "client/app/helpers/text.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace wz::app {
namespace {

TEST(FormatBigNumber, ShortensByThousandsWithOneDecimal) {
    struct Row {
        std::int64_t n;
        const char* shown;
    };
    // The suffix is picked before rounding: 999999 is 999.999 thousands, which rounds to 1000k and
    // does not move on to 1m.
    const Row rows[] = {
        {0, "0"},          {999, "999"},         {1000, "1k"},          {1500, "1.5k"},
        {1743, "1.7k"},    {1234567, "1.2m"},    {1000000000, "1M"},    {-2500, "-2.5k"},
        {999999, "1000k"}, {999949, "999.9k"},   {-999, "-999"},        {1000000000000, "1b"},
        {1000000000000000000, "1t"},  // the last suffix takes any size
    };
    for (const Row& r : rows) EXPECT_EQ(formatBigNumber(r.n), r.shown) << r.n;
}

// The minimum has no positive counterpart in 64 bits, so simply negating it would overflow.
TEST(FormatBigNumber, ExtremesNeitherOverflowNorLoseTheSign) {
    EXPECT_EQ(formatBigNumber(std::numeric_limits<std::int64_t>::min()), "-9.2t");
    EXPECT_EQ(formatBigNumber(std::numeric_limits<std::int64_t>::max()), "9.2t");
}

}  // namespace
}  // namespace wz::app
