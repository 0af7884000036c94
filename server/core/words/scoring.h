#pragma once
// Points of a word. Lengths count letters, not bytes.
#include <string_view>

namespace wz::server {

// Classic: (n - 2)^2 for n letters, 0 below 2 letters.
int classic_word_points(std::string_view word);

// Battle Royale: the tile values of its letters plus the Classic length
// reward beyond its first point, so long words with rare letters pay most.
// Letters outside the alphabet add nothing.
int royale_word_points(std::string_view word);

}  // namespace wz::server
