#pragma once
// Royale points of a word. Lengths count letters, not bytes; Classic points
// are a rule of both sides and live in common/word_rules.
#include <string_view>

namespace wz::server {

// Battle Royale: the tile values of its letters plus the Classic length
// reward beyond its first point, so long words with rare letters pay most.
// Letters outside the alphabet add nothing.
int royale_word_points(std::string_view word);

}  // namespace wz::server
