#pragma once
// Where a word lies on the board: the tiles that spell it, in order, by the
// same rules a trace follows (neighbours, diagonals too, no tile twice).
#include <string>
#include <string_view>
#include <vector>

namespace wz::app::classic {

// Tiles 1..16 of the first path that spells the word, or none when the board
// does not hold it. Letters come in index order, row by row from the top
// left; board and word are compared in the judging's normal form. "First"
// is the reading order: start tiles by index, each step trying the
// neighbours by index, the first complete path found.
std::vector<int> findWordPath(const std::vector<std::string>& letters, std::string_view word);

}  // namespace wz::app::classic
