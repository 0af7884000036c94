// Room codes: their length and alphabet, and that codes drawn within one
// second (one wall-clock second, nearly no processor time) still differ.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/app/helpers/gameId.h"

namespace wz::app {
namespace {

TEST(GameId, LengthAndAlphabet) {
    for (std::size_t length : {0u, 1u, 6u, 40u}) {
        const std::string code = gameId::create(length);
        EXPECT_EQ(code.size(), length);
        EXPECT_EQ(code.find_first_not_of(gameId::kAlphabet), std::string::npos) << code;
    }
    EXPECT_EQ(gameId::create().size(), 6u);
}

TEST(GameId, CodesDrawnBackToBackDifferAndCoverTheAlphabet) {
    std::set<std::string> codes;
    std::set<char> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string code = gameId::create();
        codes.insert(code);
        seen.insert(code.begin(), code.end());
    }
    EXPECT_EQ(codes.size(), 2000u);
    EXPECT_EQ(seen.size(), gameId::kAlphabet.size());
}

}  // namespace
}  // namespace wz::app
