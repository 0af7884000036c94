/*
 * Picks a word and records it as recent in the same step. deal_word draws at random while some
 * word is not recent, and otherwise has oldest_recent reuse one.
 */
#include "client/app/scenes/miniWord/deal.h"

#include <algorithm>

#include "client/app/helpers/random.h"
#include "client/app/helpers/stringListManager.h"
#include "client/engine/console.h"

namespace wz::app::miniWord {
namespace {

std::optional<WordEntry> oldest_recent(const std::vector<WordEntry>& words, StringListManager& recent) {
    // Recent words that are no longer in the word list are passed over.
    for (const std::string& old : recent.list().getItems()) {
        auto it = std::find_if(words.begin(), words.end(), [&](const WordEntry& e) { return e.word == old; });
        if (it == words.end()) continue;
        const WordEntry entry = *it;  // `old` goes with the removal
        // Removed first, because a string still in the list would not be added again as the
        // newest.
        recent.remove_string(entry.word);
        recent.addUniqueString(entry.word, true);
        return entry;
    }
    return std::nullopt;
}

}  // namespace

std::optional<WordEntry> deal_word(const std::vector<WordEntry>& words, StringListManager& recent) {
    if (words.empty()) return std::nullopt;
    const bool any_new = std::any_of(words.begin(), words.end(),
                                    [&](const WordEntry& e) { return !recent.list().contains(e.word); });
    if (!any_new) return oldest_recent(words, recent);
    // any_new means at least one word can still be added, so the draws can succeed.
    while (true) {
        const WordEntry& drawn = words[random_int(0, static_cast<int>(words.size()) - 1)];
        if (recent.addUniqueString(drawn.word, true)) return drawn;
        engine::console_line("DUBELL");
    }
}

}  // namespace wz::app::miniWord
