#pragma once
// A royale dictionary small enough to build in a test: the 3- to 5-letter
// forms of the system word list. Boards dealt from it have dozens of words.
#include <fstream>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "server/core/words/alphabet.h"
#include "server/core/words/dawg.h"

namespace wz::royale::test {

inline const wz::server::Dawg& short_words_dawg() {
    static const wz::server::Dawg dawg = [] {
        std::ifstream in(WZ_TEST_WORD_LIST);
        std::vector<std::string> words;
        std::string line;
        while (std::getline(in, line)) {
            // Cheap byte checks first: the list has millions of lines.
            if (line.size() < 3 || line.size() > 10 || (line[0] >= 'A' && line[0] <= 'Z')) continue;
            auto length = utf8::length(line);
            if (length < 3 || length > 5 || utf8::lower(line) != line) continue;
            if (!wz::server::alphabet::to_letters(line)) continue;
            words.push_back(line);
        }
        return wz::server::Dawg::from_words(words).value();
    }();
    return dawg;
}

}  // namespace wz::royale::test
