#pragma once
// The Mini Word word list, resources/miniWord/words.txt: UTF-8, one entry a
// line, the word, a semicolon and the hint ("balon;rodzaj: aerostat").
//
// A line is split in the first comma-free stretch that holds a semicolon
// followed by at least one more character of the line, at the last such
// semicolon of that stretch; the hint runs to the end of the line, commas
// and semicolons included. Lines without one are skipped, and so are words
// that are not five letters long, which no try could ever solve.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::app::miniWord {

struct WordEntry {
    std::string word;  // upper case, Polish letters included
    std::string hint;  // as in the file
    bool operator==(const WordEntry&) const = default;
};

// The word (as written) and hint of one line, or nothing for a line the rule skips.
std::optional<WordEntry> split_line(std::string_view line);
// Every entry that splits and has a five-letter word, in file order.
std::vector<WordEntry> parse_word_list(std::string_view text);
// The file's entries; an error names the file when it cannot be read.
wz::Result<std::vector<WordEntry>> readWordList(const std::string& path);

}  // namespace wz::app::miniWord
