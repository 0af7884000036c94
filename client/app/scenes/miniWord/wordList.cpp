/*
 * Turns the raw text of a word list into playable entries: the file is read whole, cut at line
 * feeds, and each line is split, upper-cased and kept only if its word has exactly kWordLength
 * characters. A failed read is passed on as the error; lines that do not fit just drop out.
 */
#include "client/app/scenes/miniWord/wordList.h"

#include "client/app/controls/miniWord/board.h"
#include "common/files.h"
#include "common/utf8.h"

namespace wz::app::miniWord {

std::optional<WordEntry> split_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t comma = std::min(line.find(',', start), line.size());
        // The last semicolon of the stretch that still has a character after it.
        for (std::size_t i = comma; i-- > start;) {
            if (line[i] == ';' && i + 1 < line.size())
                return WordEntry{std::string(line.substr(start, i - start)), std::string(line.substr(i + 1))};
        }
        // With "ab,cde;x" the stretch "ab" has no semicolon, so the scan resumes after the comma
        // and gives the word "cde" and the hint "x".
        start = comma + 1;
    }
    return std::nullopt;
}

std::vector<WordEntry> parse_word_list(std::string_view text) {
    std::vector<WordEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (auto entry = split_line(text.substr(start, end - start))) {
            entry->word = utf8::upper(entry->word);
            if (utf8::is_valid(entry->word) && utf8::length(entry->word) == kWordLength)
                entries.push_back(std::move(*entry));
        }
        start = end + 1;
    }
    return entries;
}

wz::Result<std::vector<WordEntry>> readWordList(const std::string& path) {
    auto text = wz::files::read(path);
    if (!text.ok()) return text.error();
    return parse_word_list(text.value());
}

}  // namespace wz::app::miniWord
