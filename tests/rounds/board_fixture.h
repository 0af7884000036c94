#pragma once
// One board for every scene test, with the words the tests trace on it:
//
//    K  O  T  Y        KOT    1 2 3      KO    1 2
//    Ż  Ó  Ł  W        KOTY   1 2 3 4    TOK   3 2 1 (a word, but not listed)
//    A  B  C  D        ŻÓŁW   5 6 7 8
//    E  F  G  H        ŻÓŁWY  5 6 7 8 4
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/tile.h"
#include "common/md5.h"
#include "tests/rounds/round_fixture.h"

namespace wz::app::testing {

inline const std::vector<std::string> kLetters = {"K", "O", "T", "Y", "Ż", "Ó", "Ł", "W",
                                                  "A", "B", "C", "D", "E", "F", "G", "H"};
inline const std::vector<std::string> kListed = {"KOT", "KOTY", "ŻÓŁW", "KO", "ŻÓŁWY"};

// The legacy server's board answer with `ms` of play left.
inline nlohmann::json classic_board(long long ms) {
    nlohmann::json hashs = nlohmann::json::array();
    for (const auto& w : kListed) hashs.push_back(md5_hex(w));
    return {{"Letters", kLetters}, {"Points", 245}, {"Time", ms}, {"Hashs", hashs}};
}

// The royale server's: salted digests, the word's points from the server.
inline nlohmann::json royale_board(long long ms, double high_score = 0) {
    nlohmann::json hashs = nlohmann::json::array();
    int points = 7;
    for (const auto& w : kListed) hashs.push_back({{"hash", md5_hex(w + kTestSalt)}, {"points", points++}});
    return {{"boardId", "b-1"}, {"letters", kLetters}, {"points", 900},
            {"time", ms},       {"highScore", high_score}, {"hashs", hashs}};
}

class BoardTest : public RoundTest {
protected:
    classic::Board& board() { return *find_node<classic::Board>(view(), "board"); }
    engine::Point tile_centre(int index) { return board().tile(index).world_bounds().centre(); }

    // Lays the finger on the tiles in order; `lift` ends the trace.
    void trace(const std::vector<int>& tiles, bool lift = true) {
        touch(engine::TouchPhase::began, tile_centre(tiles.front()));
        for (std::size_t i = 1; i < tiles.size(); ++i) touch(engine::TouchPhase::moved, tile_centre(tiles[i]));
        if (lift) touch(engine::TouchPhase::ended, tile_centre(tiles.back()));
    }
};

}  // namespace wz::app::testing
