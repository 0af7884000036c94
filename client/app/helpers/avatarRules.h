#pragma once
// `avatarRules`: whether the player may take an avatar, and if not, the one
// sentence that says what unlocks it. Pure: the caller gathers the values.
#include <optional>
#include <string>

#include "client/app/api/legacyAvatar.h"

namespace wz::app {

class Settings;

// What the requirements are compared with; each is met at or above the
// required number.
struct AvatarProgress {
    std::string platform;      // the device's: "android", "ios" or another name
    double miniFourBest = 0;   // mini_four_score_normal
    double miniWordWins = 0;   // mini_word_wins
    double royaleBest = 0;     // high_score
    int halloweenBestStreak = 0;  // max of halloween25_streak
};

// The player's values from the store, on `platform`.
AvatarProgress avatar_progress(const Settings& store, const std::string& platform);

// The first requirement the player misses, as the dialog words it; nothing
// when the avatar is free to take. `with_streak`: the Halloween streak
// counts (only the shop offers those avatars).
std::optional<std::string> avatar_locked_message(const AvatarRequirements& needs, const AvatarProgress& player,
                                                 bool with_streak);

}  // namespace wz::app
