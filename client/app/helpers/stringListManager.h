#pragma once
// The recent-words list of one mini game: a FixedList of the last 100 puzzle
// words, stored under the game's settings key as a JSON array of strings,
// oldest first ("" when nothing was stored yet).
//
// A stored value that is not such an array (not JSON, another JSON type, an
// entry that is not a string) loads as an empty list; the next save writes a
// good one over it.
#include <string>
#include <string_view>

#include "client/app/helpers/fixedList.h"
#include "client/app/helpers/settings.h"

namespace wz::app {

class StringListManager {
public:
    static constexpr std::size_t kSize = 100;

    // `game` is "miniWord" or "miniFour"; the list loads at once.
    explicit StringListManager(std::string_view game, Settings& store = settings());

    void loadFromPrefs();
    // True when the text was new. Only a text that was added is saved, and
    // only when `save` is set.
    bool addUniqueString(const std::string& text, bool save = false);
    void saveToPrefs();
    // Takes a text out without saving; false when it was not there.
    bool remove_string(const std::string& text) { return list_.remove(text); }

    const FixedList& list() const { return list_; }

private:
    SettingsSection& section_;
    std::string key_;
    FixedList list_{kSize};
};

}  // namespace wz::app
