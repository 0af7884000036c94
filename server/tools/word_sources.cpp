/*
 * Reads dictionary sources line by line and decides which entries may be game words. The two
 * visitor walks load a whole file, split it with one shared line splitter and pass on the
 * non-empty entries; the vector readers are the same walks with a collecting visitor. No walk
 * applies is_game_word, so entries arrive unfiltered, duplicates included, and the caller has to
 * do the filtering.
 */
#include "server/tools/word_sources.h"

#include <algorithm>
#include <array>

#include "common/files.h"
#include "common/utf8.h"
#include "server/core/words/alphabet.h"
#include "server/core/words/board.h"
#include "server/core/words/encoding.h"

namespace wz::server::dict {
namespace {

// Short forms that carry a vowel, so the vowel rule lets them through.
constexpr std::array<std::string_view, 12> kAbbreviations = {
    "itd", "itp", "prof", "inż", "godz", "tys", "ppor", "sierż", "kmdr", "mjr", "doc", "hab",
};

bool is_vowel(alphabet::Letter l) {
    const std::string_view s = alphabet::lower(l);
    return s == "a" || s == "ą" || s == "e" || s == "ę" || s == "i" || s == "o" || s == "ó" || s == "u" ||
           s == "y";
}

// Visits views into `text` without their line ending, LF or CRLF. Empty lines are visited too, but
// a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line);
        pos = end + 1;
    }
}

}  // namespace

bool is_game_word(std::string_view entry) {
    if (entry.empty() || !wz::utf8::is_valid(entry)) return false;
    const auto letters = alphabet::to_letters(entry);
    if (!letters) return false;  // dots, digits, hyphens, q/v/x, spaces
    // to_letters takes either case; upper case anywhere marks a name or an
    // acronym.
    if (alphabet::to_lower(*letters) != entry) return false;
    // Counts letters, not bytes: "żółć" is 4 letters in 8 bytes of UTF-8.
    if (letters->size() < static_cast<std::size_t>(kMinWordLetters) ||
        letters->size() > static_cast<std::size_t>(kMaxWordLetters)) {
        return false;
    }
    if (std::none_of(letters->begin(), letters->end(), is_vowel)) return false;
    return std::find(kAbbreviations.begin(), kAbbreviations.end(), entry) == kAbbreviations.end();
}

wz::Result<std::string> to_utf8(std::string_view text, const std::string& encoding) {
    return convert_encoding(text, encoding, "UTF-8");
}

// Both files are read and the text converted before the first visit, so on an error the visitor
// has seen nothing. The views it gets point into a local buffer that dies on return; a visitor
// that keeps an entry must copy it.
wz::Status for_each_hunspell_base_form(const std::filesystem::path& prefix, const EntryVisitor& visit) {
    const std::filesystem::path aff_path = prefix.string() + ".aff";
    const std::filesystem::path dic_path = prefix.string() + ".dic";
    auto aff = wz::files::read(aff_path);
    if (!aff.ok()) return aff.error();
    std::string encoding = "ISO8859-1";  // hunspell's own default
    for_each_line(aff.value(), [&](std::string_view line) {
        // The scan does not stop at a match, so the last SET line wins.
        if (line.starts_with("SET ")) {
            line.remove_prefix(4);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            encoding = std::string(line);
        }
    });
    auto dic = wz::files::read(dic_path);
    if (!dic.ok()) return dic.error();
    auto text = to_utf8(dic.value(), encoding);
    if (!text.ok()) return wz::failure(dic_path.string() + ": " + text.error().message);
    bool first = true;
    for_each_line(text.value(), [&](std::string_view line) {
        if (first) {  // the entry count
            first = false;
            return;
        }
        // "kot/NOS" becomes "kot"; a line that starts with a separator becomes empty and is
        // skipped.
        const auto cut = line.find_first_of("/\t ");
        if (cut != std::string_view::npos) line = line.substr(0, cut);
        if (!line.empty()) visit(line);
    });
    return wz::success();
}

wz::Status for_each_list_entry(const std::filesystem::path& path, const EntryVisitor& visit) {
    auto text = wz::files::read(path);
    if (!text.ok()) return text.error();
    // Only trailing blanks are cut; a leading space stays in the entry, and is_game_word then
    // refuses it. The bytes are passed on without a UTF-8 check here.
    for_each_line(text.value(), [&](std::string_view line) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (!line.empty()) visit(line);
    });
    return wz::success();
}

wz::Result<std::vector<std::string>> read_hunspell_base_forms(const std::filesystem::path& prefix) {
    std::vector<std::string> out;
    // emplace_back builds an owned string from the view, so the result outlives the file's text.
    auto status = for_each_hunspell_base_form(prefix, [&](std::string_view e) { out.emplace_back(e); });
    if (!status.ok()) return status.error();
    return out;
}

wz::Result<std::vector<std::string>> read_word_list(const std::filesystem::path& path) {
    std::vector<std::string> out;
    auto status = for_each_list_entry(path, [&](std::string_view e) { out.emplace_back(e); });
    if (!status.ok()) return status.error();
    return out;
}

}  // namespace wz::server::dict
