#include "client/app/helpers/level.h"

namespace wz::app {
namespace {

struct Band {
    std::int64_t from_points, from_level, width;
};

// Exactly 20000 and 120000 points open a band, at 0 %.
constexpr Band kBands[] = {{0, 0, 1000}, {20000, 20, 5000}, {120000, 40, 10000}};

}  // namespace

Level level_for_points(std::int64_t points) {
    if (points < 0) points = 0;
    const Band* band = &kBands[0];
    for (const Band& b : kBands)
        if (points >= b.from_points) band = &b;
    const std::int64_t gained = points - band->from_points;
    const std::int64_t within = gained % band->width;
    return {band->from_level + gained / band->width, static_cast<int>(within * 100 / band->width)};
}

}  // namespace wz::app
