// wyrazomat-dict: builds the game dictionaries from the Debian word lists,
// or measures how many words random boards hold with a built dictionary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "server/core/words/dawg.h"
#include "server/core/words/dealer.h"
#include "server/core/words/solver.h"
#include "server/tools/word_sources.h"

namespace {

namespace fs = std::filesystem;
using namespace wz::server;

// main checks these option names in a list of its own, so a new option has to be added here, in
// that list and in the assignments below it.
constexpr const char* kUsage =
    "usage: wyrazomat-dict --out-dir DIR [--hunspell PREFIX] [--wordlist FILE] [--only classic|royale]\n"
    "       wyrazomat-dict --out-dir DIR --words FILE --name NAME\n"
    "       wyrazomat-dict --measure FILE.dawg [--samples N]\n"
    "  builds DIR/classic.dawg from the hunspell base forms (PREFIX.dic, default\n"
    "  /usr/share/hunspell/pl_PL) and DIR/royale.dawg from every form in the word\n"
    "  list (default /usr/share/dict/polish); --words builds DIR/NAME.dawg from a\n"
    "  plain list. --measure prints the word counts of N random boards (default 20000).\n";

// The defaults apply when an option is not given. An empty only means both standard dictionaries,
// and an empty name means none was passed.
struct Options {
    std::optional<fs::path> out_dir;
    fs::path hunspell = "/usr/share/hunspell/pl_PL";
    fs::path wordlist = "/usr/share/dict/polish";
    std::string only;
    std::optional<fs::path> words;
    std::string name;
    std::optional<fs::path> measure;
    int samples = 20000;
};

// Exit code 2 marks a wrong command line, while build and measure return 1 when the work itself
// fails.
int usage_error(const std::string& message) {
    std::cerr << "wyrazomat-dict: " << message << "\n" << kUsage;
    return 2;
}

// The name becomes part of the output file name, so dots and slashes are refused and the file
// lands directly in the output directory. Capitals and Polish letters are refused too.
bool valid_name(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Filters, sorts and builds one dictionary, then writes it atomically.
int build(const std::string& name, const std::function<wz::Status(const dict::EntryVisitor&)>& source,
          const fs::path& out_dir) {
    // std::string compares its characters as unsigned bytes, so plain sorting puts the letter
    // indices in numeric order.
    std::vector<std::string> keys;  // letter indices as bytes: sorts in alphabet order
    std::size_t entries = 0;
    auto read = source([&](std::string_view entry) {
        // Counted before the filter, so the closing message compares raw entries with words kept:
        // 5 entries with one rejected and one duplicate are reported as 3 words from 5 entries.
        ++entries;
        // The filter has to come before the conversion: letters is dereferenced below without a
        // check, relying on is_game_word to pass only entries that to_letters can convert.
        if (!dict::is_game_word(entry)) return;
        const auto letters = alphabet::to_letters(entry);
        keys.emplace_back(letters->begin(), letters->end());
    });
    // Stops before anything is saved, so a source that fails halfway never yields a shortened
    // dictionary.
    if (!read.ok()) {
        std::cerr << "wyrazomat-dict: " << name << ": " << read.error().message << "\n";
        return 1;
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first. The builder
    // then gets each word once, in rising order.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    DawgBuilder builder;
    for (const auto& k : keys) {
        auto status = builder.add({reinterpret_cast<const alphabet::Letter*>(k.data()), k.size()});
        if (!status.ok()) {
            std::cerr << "wyrazomat-dict: " << name << ": " << status.error().message << "\n";
            return 1;
        }
    }
    const Dawg dawg = builder.finish();
    const fs::path path = out_dir / (name + ".dawg");
    if (auto saved = dawg.save(path); !saved.ok()) {
        std::cerr << "wyrazomat-dict: " << saved.error().message << "\n";
        return 1;
    }
    std::cout << name << ": " << dawg.word_count() << " words from " << entries << " entries, "
              << dawg.arc_count() << " arcs, " << dawg.memory_bytes()
              << " bytes -> " << path.string() << std::endl;
    return 0;
}

// samples must be at least 1, which main checks: with no counts, the percentiles and counts.back()
// would have nothing to read.
int measure(const fs::path& path, int samples) {
    auto dawg = Dawg::load(path);
    if (!dawg.ok()) {
        std::cerr << "wyrazomat-dict: " << dawg.error().message << "\n";
        return 1;
    }
    Solver solver(dawg.value());
    std::vector<std::size_t> counts;
    counts.reserve(samples);
    const auto start = std::chrono::steady_clock::now();
    // Only i differs from one board to the next. The time measured covers making the boards as
    // well as solving them, so the boards/s figure includes both.
    for (int i = 0; i < samples; ++i) counts.push_back(solver.count(candidate_board("measure", "", i, 0)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(counts.begin(), counts.end());
    // Needs counts sorted ascending. For 20000 samples p50 reads index 10000 and p99 index 19800;
    // for a single sample every percentile reads index 0. The min keeps the index in range even
    // for p = 100.
    const auto pct = [&](int p) { return counts[std::min(counts.size() - 1, counts.size() * p / 100)]; };
    std::cout << path.string() << ": " << dawg->word_count() << " words, " << dawg->memory_bytes() << " bytes; "
              << samples << " random boards: p10 " << pct(10) << ", p50 " << pct(50) << ", p90 " << pct(90)
              << ", p99 " << pct(99) << ", max " << counts.back() << " words; " << static_cast<long>(samples / seconds)
              << " boards/s" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop does not take it for an option next time. The next
        // argument is taken as it is, even when it starts with dashes.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Checked before a value is fetched, so a mistyped last option is reported as unknown
        // rather than as lacking a value.
        if (arg != "--out-dir" && arg != "--hunspell" && arg != "--wordlist" && arg != "--only" && arg != "--words" &&
            arg != "--name" && arg != "--measure" && arg != "--samples") {
            return usage_error("unknown option " + arg);
        }
        // Every option left at this point takes exactly one value. When an option is repeated, the
        // last value wins.
        if (!(v = value())) return usage_error(arg + " needs a value");
        if (arg == "--out-dir") o.out_dir = *v;
        if (arg == "--hunspell") o.hunspell = *v;
        if (arg == "--wordlist") o.wordlist = *v;
        if (arg == "--only") o.only = *v;
        if (arg == "--words") o.words = *v;
        if (arg == "--name") o.name = *v;
        if (arg == "--measure") o.measure = *v;
        if (arg == "--samples") {
            // std::stoi throws both for text without a number and for a number too big for int.
            // Either way 0 is stored, which the range check below turns into the usage error.
            try {
                o.samples = std::stoi(*v);
            } catch (...) {
                o.samples = 0;
            }
            if (o.samples < 1 || o.samples > 10'000'000) return usage_error("--samples must be 1..10000000");
        }
    }
    // Measuring comes before the other checks because it writes nothing and needs no output
    // directory; build options given along with it are ignored.
    if (o.measure) return measure(*o.measure, o.samples);
    if (!o.out_dir) return usage_error("--out-dir is required");
    if (!o.only.empty() && o.only != "classic" && o.only != "royale") return usage_error("--only takes classic or royale");
    // Both sides are true or both false when the pair is complete or absent; one without the other
    // makes them differ. An empty --name counts as not given.
    if (o.words.has_value() != !o.name.empty()) return usage_error("--words and --name go together");
    if (!o.name.empty() && !valid_name(o.name)) return usage_error("--name takes a-z, 0-9, '_' and '-' only");

    std::error_code ec;
    // A directory that already exists is not an error here. The error_code overload reports
    // failure through ec instead of throwing.
    fs::create_directories(*o.out_dir, ec);
    if (ec) {
        std::cerr << "wyrazomat-dict: cannot create " << o.out_dir->string() << ": " << ec.message() << "\n";
        return 1;
    }
    // The inner lambda holds its own copy of the path, so the source it returns does not depend on
    // the argument still being alive.
    const auto list = [](const fs::path& path) {
        return [path](const dict::EntryVisitor& visit) { return dict::for_each_list_entry(path, visit); };
    };
    // A custom list replaces the standard dictionaries for this run, so --only has no effect on
    // it.
    if (o.words) return build(o.name, list(*o.words), *o.out_dir);
    if (o.only.empty() || o.only == "classic") {
        const auto base_forms = [&](const dict::EntryVisitor& visit) {
            return dict::for_each_hunspell_base_form(o.hunspell, visit);
        };
        // A failure here ends the run before royale is tried. If royale fails later, the classic
        // file has already been written and stays.
        if (int rc = build("classic", base_forms, *o.out_dir); rc != 0) return rc;
    }
    if (o.only.empty() || o.only == "royale") {
        if (int rc = build("royale", list(o.wordlist), *o.out_dir); rc != 0) return rc;
    }
    return 0;
}
