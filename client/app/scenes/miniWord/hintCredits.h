#pragma once
// The player's Mini Word hint credits (`mini_word_advice_count`): one free
// credit a day and a batch for each rewarded video watched to its end.
//
// "A day" is the local calendar date: the free credit comes on the first
// visit of a later date than the last grant's, so a player who comes every
// evening gets one every evening, and the days the clocks change are no
// different from the others.
#include <cstdint>

#include "client/app/helpers/settings.h"

namespace wz::app::miniWord {

class HintCredits {
public:
    explicit HintCredits(SettingsSection& section) : section_(section) {}

    int count() const;
    // True when a credit was granted now.
    bool grant_daily(std::int64_t now);
    // Takes one credit; false when there is none.
    bool spend();
    // The reward of one video: `mini_word_free_advice_count_for_ad` credits.
    void add_for_video();

private:
    void set(int credits);
    SettingsSection& section_;
};

}  // namespace wz::app::miniWord
