#include "client/app/helpers/dateText.h"

#include <cmath>
#include <ctime>

namespace wz::app {
namespace {

constexpr double kLatestSeconds = 1e15;

}  // namespace

std::string local_date_text(double epoch_seconds) {
    // A server text whose digits overflow time_t has no date to show.
    if (!std::isfinite(epoch_seconds) || std::fabs(epoch_seconds) > kLatestSeconds) return "";
    const auto t = static_cast<std::time_t>(std::floor(epoch_seconds));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    char out[32];
    const std::size_t n = std::strftime(out, sizeof out, "%d.%m.%Y", &tm);
    return std::string(out, n);
}

}  // namespace wz::app
