/*
 * Loads and saves one game's recent words as JSON text in that game's settings section. The
 * constructor picks section and key, then loads; later additions reach the store only through
 * saveToPrefs().
 */
#include "client/app/helpers/stringListManager.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

namespace wz::app {
namespace {

struct GameKey {
    SettingsSection& section;
    std::string key;
};

GameKey game_key(std::string_view game, Settings& store) {
    // Where asserts are compiled out, any other name is served as "miniWord".
    if (game == "miniFour") return {store.miniFour, "mini_four_last_words"};
    assert(game == "miniWord" && "StringListManager serves \"miniWord\" or \"miniFour\"");
    return {store.miniWord, "mini_word_last_words"};
}

}  // namespace

StringListManager::StringListManager(std::string_view game, Settings& store)
    : section_(game_key(game, store).section), key_(game_key(game, store).key) {
    loadFromPrefs();
}

void StringListManager::loadFromPrefs() {
    list_.clear();
    const auto stored = section_.getString(key_);
    if (!stored || stored->empty()) return;
    // With exceptions off, broken JSON yields a discarded value, which fails the array test below.
    const auto parsed = nlohmann::json::parse(*stored, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_array()) return;
    const std::size_t count = std::min(parsed.size(), kSize);
    // Every entry to be loaded is checked before the first is added, so a bad one never leaves
    // half a list. Entries past the first 100 are ignored.
    for (std::size_t i = 0; i < count; ++i) {
        if (!parsed[i].is_string()) return;  // a corrupt value: start afresh
    }
    for (std::size_t i = 0; i < count; ++i) list_.add(parsed[i].get<std::string>());
}

bool StringListManager::addUniqueString(const std::string& text, bool save) {
    if (!list_.add(text)) return false;
    if (save) saveToPrefs();
    return true;
}

void StringListManager::saveToPrefs() {
    const nlohmann::json entries = list_.getItems();
    // Replace rather than throw on a string that is not UTF-8.
    section_.setValue(key_, entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace wz::app
