/*
 * Turns comma-separated text into boards and tests entries against them. read_boards loads the
 * file and passes its text to parse_boards, which splits each line with fields and keeps the
 * boards in file order. A read error is passed on unchanged.
 */
#include "client/app/scenes/miniFour/boards.h"

#include <algorithm>

#include "common/files.h"
#include "common/utf8.h"

namespace wz::app::miniFour {
namespace {

constexpr std::size_t kLetters = 4;

std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    // The <= also visits the empty field after a trailing comma, which is dropped; pos then moves
    // to size + 1 and ends the loop.
    while (pos <= line.size()) {
        std::size_t end = line.find(',', pos);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view field = line.substr(pos, end - pos);
        if (!field.empty()) out.push_back(utf8::upper(utf8::substring(field, 0, kLetters)));
        pos = end + 1;
    }
    return out;
}

}  // namespace

bool Board::accepts(const std::string& entry) const {
    return std::find(words.begin(), words.end(), entry) != words.end();
}

std::vector<Board> parse_boards(std::string_view text) {
    std::vector<Board> boards;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        auto words = fields(line);
        // front() is the first field that is not empty, so ",kotek" has the key "KOTE".
        if (words.empty() || utf8::length(words.front()) != kLetters) continue;
        boards.push_back({std::move(words)});
    }
    return boards;
}

wz::Result<std::vector<Board>> read_boards(const std::filesystem::path& file) {
    auto text = wz::files::read(file);
    if (!text.ok()) return text.error();
    return parse_boards(text.value());
}

}  // namespace wz::app::miniFour
