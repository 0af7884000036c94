/*
 * Answers a word with its meanings in steps: lemmas() stems it with hunspell, senses() follows
 * each lemma's index offset into the raw thesaurus text, and format_sense() shortens the lines
 * found there. open() loads and checks the files before any Thesaurus exists. Text is converted on
 * its way to and from hunspell and out of the thesaurus, so the look-up itself works in UTF-8.
 * After open() the index and text are only read, while the stemming calls take turns behind a
 * mutex.
 */
#include "server/core/words/thesaurus.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "common/files.h"
#include "common/utf8.h"
#include "server/core/words/encoding.h"

namespace wz::server {
namespace {

std::string_view first_line(std::string_view text) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Files with CRLF line ends would otherwise leave a carriage return in the encoding name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The SET line of a hunspell .aff file; hunspell itself falls back to Latin-1.
std::string aff_encoding(const std::string& aff) {
    std::size_t pos = 0;
    while (pos < aff.size()) {
        const auto end = aff.find('\n', pos);
        std::string_view line(aff.data() + pos, (end == std::string::npos ? aff.size() : end) - pos);
        // The first line that begins with SET and a space wins; the same text further along a line
        // does not count.
        if (line.starts_with("SET ")) {
            line.remove_prefix(4);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
            return std::string(line);
        }
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return "ISO8859-1";
}

// The pieces are views, so the text must outlive them. Empty pieces are kept: "a||b" gives three,
// and a text that ends with the separator gives an empty last one.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        const auto end = text.find(sep, pos);
        out.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return out;
}

// Changes the text only when it returns true, which lets format_sense() try one suffix after
// another on the same item.
bool cut_suffix(std::string& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.resize(text.size() - suffix.size());
    return true;
}

// One thesaurus line "-|syn|syn (pojęcie nadrzędne)|..." as a short sense:
// the synonyms, then the broader terms; narrower terms only when nothing
// else is there. The client shows at most 120 characters, so few of each.
std::string format_sense(std::string_view line, std::string_view lemma) {
    // For the lemma "pies", the line "-|pies|kundel|zwierzę (pojęcie nadrzędne)" becomes "kundel;
    // ogólniej: zwierzę": the lemma itself is left out, and the marker is cut off and decides the
    // group.
    auto fields = split(line, '|');
    if (fields.size() < 2) return {};
    std::vector<std::string> synonyms, broader, narrower;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        std::string item(fields[i]);
        if (item.empty() || item == lemma) continue;
        if (cut_suffix(item, " (pojęcie nadrzędne)")) {
            broader.push_back(std::move(item));
        } else if (cut_suffix(item, " (pojęcie podrzędne)")) {
            narrower.push_back(std::move(item));
        } else {
            synonyms.push_back(std::move(item));
        }
    }
    const auto join = [](const std::vector<std::string>& items, std::size_t limit) {
        std::string out;
        for (std::size_t i = 0; i < items.size() && i < limit; ++i) {
            if (i > 0) out += ", ";
            out += items[i];
        }
        return out;
    };
    std::string sense = join(synonyms, 6);
    if (!broader.empty()) {
        if (!sense.empty()) sense += "; ";
        sense += "ogólniej: " + join(broader, 3);
    }
    if (sense.empty() && !narrower.empty()) sense = "na przykład: " + join(narrower, 4);
    std::string_view pos = fields[0];
    // The first field goes in front unless it is empty or "-", and never stands alone: a line
    // without usable terms stays empty, and senses() drops it.
    if (!sense.empty() && pos != "-" && !pos.empty()) sense = std::string(pos) + " " + sense;
    return sense;
}

}  // namespace

// Held through a pointer, so the mutex, which cannot be moved, does not keep a Thesaurus from
// being moved.
struct Thesaurus::Impl {
    std::unique_ptr<Hunspell> hunspell;  // not thread-safe: guarded
    mutable std::mutex hunspell_mutex;
    // Used in both directions: for the word passed to hunspell and for the stems it returns.
    std::string dic_encoding;
    std::string dat;  // raw, in dat_encoding; offsets from the index point into it
    std::string dat_encoding;
    std::unordered_map<std::string, std::size_t> offsets;  // UTF-8 lower-case entry -> offset

    // The lemma must equal an index key byte for byte, so callers pass it in lower-case UTF-8. An
    // unknown lemma has no senses.
    std::vector<std::string> senses(const std::string& lemma) const {
        const auto it = offsets.find(lemma);
        if (it == offsets.end() || it->second >= dat.size()) return {};
        std::size_t pos = it->second;
        // Each call moves pos past the line it returns. After the last line pos equals dat.size(),
        // which ends the loop below even if the entry promises more lines.
        const auto next_line = [&]() {
            const auto end = dat.find('\n', pos);
            std::string_view line(dat.data() + pos, (end == std::string::npos ? dat.size() : end) - pos);
            pos = end == std::string::npos ? dat.size() : end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            return line;
        };
        const std::string_view head = next_line();
        // The offset points at a head line such as "pies|2", where the number after the last bar
        // says how many sense lines follow.
        const auto bar = head.rfind('|');
        if (bar == std::string_view::npos || bar + 1 == head.size()) return {};
        int count = 0;
        for (char c : head.substr(bar + 1)) {
            // The limit is tested before each digit is added, so count never exceeds 10009 and
            // cannot overflow.
            if (c < '0' || c > '9' || count > 1000) return {};
            count = count * 10 + (c - '0');
        }
        std::vector<std::string> out;
        for (int i = 0; i < count && pos < dat.size(); ++i) {
            // Converted line by line, because the index offsets count bytes of the raw text. A
            // line that cannot be converted is skipped and the rest still answer.
            auto line = convert_encoding(next_line(), dat_encoding, "UTF-8");
            if (!line.ok()) continue;
            std::string sense = format_sense(line.value(), lemma);
            if (!sense.empty() && std::find(out.begin(), out.end(), sense) == out.end()) out.push_back(std::move(sense));
        }
        return out;
    }
};

Thesaurus::Thesaurus(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A moved-from Thesaurus holds a null impl_; it may be destroyed or assigned to, but not asked for
// words.
Thesaurus::Thesaurus(Thesaurus&&) noexcept = default;
Thesaurus& Thesaurus::operator=(Thesaurus&&) noexcept = default;
// Defaulted here, where Impl is a complete type, as unique_ptr needs that to delete it.
Thesaurus::~Thesaurus() = default;

wz::Result<Thesaurus> Thesaurus::open(const std::filesystem::path& aff, const std::filesystem::path& dic,
                                      const std::filesystem::path& idx, const std::filesystem::path& dat) {
    auto impl = std::make_unique<Impl>();
    auto aff_text = wz::files::read(aff);
    if (!aff_text.ok()) return wz::failure("thesaurus: " + aff_text.error().message);
    // Hunspell opens files itself and says nothing when one is missing.
    if (std::error_code ec; !std::filesystem::is_regular_file(dic, ec)) {
        return wz::failure("thesaurus: cannot open " + dic.string());
    }
    impl->dic_encoding = aff_encoding(aff_text.value());
    // A trial conversion makes an unknown encoding fail here instead of leaving each later look-up
    // without lemmas.
    if (!convert_encoding("a", "UTF-8", impl->dic_encoding).ok()) {
        return wz::failure("thesaurus: unknown encoding " + impl->dic_encoding + " in " + aff.string());
    }
    impl->hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());

    auto idx_text = wz::files::read(idx);
    if (!idx_text.ok()) return wz::failure("thesaurus: " + idx_text.error().message);
    auto dat_text = wz::files::read(dat);
    if (!dat_text.ok()) return wz::failure("thesaurus: " + dat_text.error().message);
    impl->dat = std::move(dat_text.value());
    // Copied into a string, since first_line() only returns a view.
    impl->dat_encoding = std::string(first_line(impl->dat));
    const std::string idx_encoding(first_line(idx_text.value()));
    if (impl->dat_encoding.empty() || idx_encoding.empty()) {
        return wz::failure("thesaurus: no encoding line at the top of " + idx.string() + " or " + dat.string());
    }
    auto idx_utf8 = convert_encoding(idx_text.value(), idx_encoding, "UTF-8");
    if (!idx_utf8.ok()) return wz::failure("thesaurus: " + idx.string() + ": " + idx_utf8.error().message);

    // These are views into idx_utf8, which has to stay alive until the loop is done.
    const auto lines = split(idx_utf8.value(), '\n');
    // Line 1 names the encoding, line 2 the number of entries.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto bar = line.rfind('|');
        // Skips lines that hold no entry, such as the empty piece after the final newline.
        if (bar == std::string_view::npos || bar == 0) continue;
        std::size_t offset = 0;
        // A line that ends right after its bar has no offset and is refused below.
        bool digits = bar + 1 < line.size();
        for (char c : line.substr(bar + 1)) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            offset = offset * 10 + static_cast<std::size_t>(c - '0');
        }
        // One bad offset fails the whole open(), so the stored offsets all lie inside dat. The
        // message counts lines from 1, hence i + 1.
        if (!digits || offset >= impl->dat.size()) {
            return wz::failure("thesaurus: bad entry on line " + std::to_string(i + 1) + " of " + idx.string());
        }
        // emplace() keeps the first offset when an entry is repeated.
        impl->offsets.emplace(std::string(line.substr(0, bar)), offset);
    }
    if (impl->offsets.empty()) return wz::failure("thesaurus: no entries in " + idx.string());
    return Thesaurus(std::move(impl));
}

std::vector<std::string> Thesaurus::lemmas(std::string_view word) const {
    // No dictionary word is longer; longer input is someone's query string.
    constexpr std::size_t kLongestWord = 64;
    if (word.empty() || !wz::utf8::is_valid(word) || wz::utf8::length(word) > kLongestWord) return {};
    const std::string lower = wz::utf8::lower(word);
    auto encoded = convert_encoding(lower, "UTF-8", impl_->dic_encoding);
    if (!encoded.ok()) return {};  // a character the dictionary cannot hold: not a word it knows
    std::vector<std::string> stems;
    {
        // Only the stemming needs the lock; conversion and sorting work on local data and run
        // outside it.
        std::lock_guard lock(impl_->hunspell_mutex);
        stems = impl_->hunspell->stem(encoded.value());
    }
    std::vector<std::string> out;
    for (const auto& s : stems) {
        auto utf8 = convert_encoding(s, impl_->dic_encoding, "UTF-8");
        if (!utf8.ok()) continue;
        // Lower-cased to match the index keys and to be comparable with the word; stems that
        // differ only in case become one lemma.
        std::string lemma = wz::utf8::lower(utf8.value());
        if (std::find(out.begin(), out.end(), lemma) == out.end()) out.push_back(std::move(lemma));
    }
    // The word as its own lemma first, then lemmas the thesaurus knows: the
    // client shows only the first meaning, so it should lead somewhere.
    std::stable_sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
        const auto rank = [&](const std::string& l) { return l == lower ? 0 : impl_->offsets.count(l) ? 1 : 2; };
        // The sort is stable, so lemmas of equal rank stay in the order hunspell gave them.
        return rank(a) < rank(b);
    });
    return out;
}

std::vector<std::string> Thesaurus::meanings(std::string_view word) const {
    const std::string lower = wz::utf8::lower(word);
    std::vector<std::string> out;
    for (const auto& lemma : lemmas(word)) {
        // Added before the senses are looked up, so an inflected form names its lemma even when
        // the thesaurus has no entry for it.
        if (lemma != lower) out.push_back("forma wyrazu «" + lemma + "»");
        for (auto& sense : impl_->senses(lemma)) {
            // Two lemmas of one word can share a sense, which is listed only once.
            if (std::find(out.begin(), out.end(), sense) == out.end()) out.push_back(std::move(sense));
        }
    }
    return out;
}

}  // namespace wz::server
