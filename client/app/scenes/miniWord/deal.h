#pragma once
// Dealing a Mini Word puzzle: a word of the list drawn at random that the
// recent-words list does not hold yet, added there and saved.
#include <optional>
#include <vector>

#include "client/app/scenes/miniWord/wordList.h"

namespace wz::app {
class StringListManager;
}

namespace wz::app::miniWord {

// Draws again ("DUBELL" on the console) while the drawn word is recent. When
// every word of the list is recent (a list of 100 words or fewer) the one
// dealt longest ago comes back as the newest, so dealing always ends.
// Nothing for an empty list.
std::optional<WordEntry> deal_word(const std::vector<WordEntry>& words, StringListManager& recent);

}  // namespace wz::app::miniWord
