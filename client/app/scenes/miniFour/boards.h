#pragma once
// The boards file of Mini Four, "miniFour/boards.txt": UTF-8, one board a
// line, a comma-separated list of words. Empty fields are skipped and each
// field is cut to its first four characters and put in upper case; the first
// word is the key word, whose letters are dealt, and every word of the line
// (the key word included) is an accepted answer.
//
// A line whose key word has fewer than four letters is skipped as well: its
// letters would not fill the pad and no four-letter entry could match it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::app::miniFour {

struct Board {
    std::vector<std::string> words;  // the key word first

    const std::string& key() const { return words.front(); }
    bool accepts(const std::string& entry) const;
};

std::vector<Board> parse_boards(std::string_view text);
// The error gives the file and the system's reason.
wz::Result<std::vector<Board>> read_boards(const std::filesystem::path& file);

}  // namespace wz::app::miniFour
