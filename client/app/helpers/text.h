#pragma once
// `text`: number and text shortening shared by the rankings and Mini Four.
#include <cstdint>
#include <string>

namespace wz::app {

// 999 -> "999", 1500 -> "1.5k", 1234567 -> "1.2m", 10^9 -> "1M", -2500 ->
// "-2.5k"; a value that rounds up to 1000 keeps its suffix (999999 -> "1000k").
std::string formatBigNumber(std::int64_t n);

}  // namespace wz::app
