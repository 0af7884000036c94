#pragma once
// Private room codes: `length` characters drawn uniformly and independently
// from a-z and 0-9, from the app's shared random generator.
#include <cstddef>
#include <string>
#include <string_view>

namespace wz::app::gameId {

inline constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

// The first call of a run seeds the shared generator from the wall clock and
// the processor time (milliseconds of each), so installations that started
// in the same second still draw different codes. Later calls only draw:
// reseeding every call would hand out the same code twice within one
// millisecond of processor time.
std::string create(std::size_t length = 6);

}  // namespace wz::app::gameId
