#pragma once
// Where the game dictionaries come from and which entries they keep: lower-case
// words of 3 to 16 letters, all from the 32-letter alphabet, with a vowel
// (drops abbreviations such as "mgr"), no dots, no proper names.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::server::dict {

// True when an entry (UTF-8, as it stands in the source) belongs in a game
// dictionary. An entry starting with an upper-case letter is a proper name.
bool is_game_word(std::string_view entry);

// Base forms of a hunspell dictionary: `prefix`.dic with its /flags cut,
// converted from the encoding named by the SET line of `prefix`.aff.
wz::Result<std::vector<std::string>> read_hunspell_base_forms(const std::filesystem::path& prefix);

// One word a line, UTF-8 (wpolish, or a test list).
wz::Result<std::vector<std::string>> read_word_list(const std::filesystem::path& path);

// The same two sources one entry at a time, so the 4-million-line list
// never sits in memory twice.
using EntryVisitor = std::function<void(std::string_view)>;
wz::Status for_each_hunspell_base_form(const std::filesystem::path& prefix, const EntryVisitor& visit);
wz::Status for_each_list_entry(const std::filesystem::path& path, const EntryVisitor& visit);

// Bytes of `text` converted from `encoding` to UTF-8 with iconv.
wz::Result<std::string> to_utf8(std::string_view text, const std::string& encoding);

}  // namespace wz::server::dict
