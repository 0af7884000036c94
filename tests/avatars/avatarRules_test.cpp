// The unlock rules over the catalogue's own requirements: each row names an
// entry, the player's values and the one message expected (or none).
#include <gtest/gtest.h>

#include "client/app/helpers/avatarRules.h"

namespace wz::app {
namespace {

// Numbers count from 1 as in the rows below, so 17 reads element 16. Zero wraps to a huge index
// and, like a number past the end, makes at() throw.
AvatarRequirements catalogue(std::size_t number) {
    return LegacyAvatar::list().at(number - 1).requirements;
}

// Sets the streak and leaves the other requirements at their defaults, so no other rule can decide
// the result.
AvatarRequirements halloween(int streak) {
    AvatarRequirements r;
    r.streak = streak;
    return r;
}

TEST(AvatarRules, FirstFailingRequirementInOrder) {
    // Shared by three rows: whichever of the two scores is short, the message quotes both
    // requirements.
    const std::string combined_20_10 =
        "Ten obrazek wymaga wyniku 20 w mini grze Cztery Litery oraz znalezienia 10 słów w mini grze Znajdź Słowo.";
    // `player` is filled by position: platform, Cztery Litery score, words found, Battle Royale
    // score, streak. Trailing values may be left out, as in {"ios"}. With `with_streak` false a
    // streak requirement is ignored, so needing 7 and having 0 still passes.
    struct Case {
        const char* name;
        AvatarRequirements needs;
        AvatarProgress player;
        bool with_streak;
        std::optional<std::string> message;
    } cases[] = {
        {"android picture on android", catalogue(1), {"android"}, false, std::nullopt},
        {"ios picture on android", catalogue(2), {"android"}, false,
         "Ten obrazek dostępny jest tylko dla graczy na platformie ios"},
        {"ios picture on ios", catalogue(2), {"ios"}, false, std::nullopt},
        {"android picture on ios", catalogue(1), {"ios"}, false,
         "Ten obrazek dostępny jest tylko dla graczy na platformie android"},
        {"free picture with nothing played", catalogue(3), {"ios"}, false, std::nullopt},
        {"20 and 5 reached exactly", catalogue(8), {"ios", 20, 5}, false, std::nullopt},
        {"20 and 5 unlock 10 too", catalogue(10), {"ios", 20, 5}, false, std::nullopt},
        {"5 words do not unlock the astronaut", catalogue(11), {"ios", 20, 5}, false, combined_20_10},
        {"one point short of the four score", catalogue(11), {"ios", 19, 10}, false, combined_20_10},
        {"a fraction short still misses", catalogue(11), {"ios", 19.5, 10}, false, combined_20_10},
        {"hero with 30 and 10", catalogue(15), {"ios", 30, 10}, false, std::nullopt},
        {"platform is checked before scores", catalogue(2), {"android", 0, 0}, false,
         "Ten obrazek dostępny jest tylko dla graczy na platformie ios"},
        {"royale 100 at 100", catalogue(17), {"ios", 0, 0, 100}, false, std::nullopt},
        {"royale 100 at 99", catalogue(20), {"ios", 0, 0, 99}, false,
         "Ten obrazek wymaga wyniku 100 w trybie Battle Royale."},
        {"royale 300 at 100", catalogue(21), {"ios", 0, 0, 100}, false,
         "Ten obrazek wymaga wyniku 300 w trybie Battle Royale."},
        {"royale 200 at 100", catalogue(24), {"ios", 0, 0, 100}, false,
         "Ten obrazek wymaga wyniku 200 w trybie Battle Royale."},
        {"royale 200 at 200", catalogue(23), {"ios", 0, 0, 200}, false, std::nullopt},
        {"streak short, counted in the shop", halloween(7), {"ios", 0, 0, 0, 6}, true,
         "Ten obrazek wymaga passy 7 w evencie Halloween."},
        {"streak reached", halloween(7), {"ios", 0, 0, 0, 7}, true, std::nullopt},
        {"streak not counted outside the shop", halloween(7), {"ios", 0, 0, 0, 0}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No message means unlocked. Limits are inclusive: a royale score of 100 meets 100 while
        // 99 does not, and 19.5 is not rounded up to 20. The platform rule comes first, so an iOS
        // picture on Android gets the platform message even when the scores are 0.
        EXPECT_EQ(avatar_locked_message(c.needs, c.player, c.with_streak), c.message);
    }
}

TEST(AvatarRules, SingleScoreRequirementsHaveTheirOwnMessages) {
    // Each of these sets one of the two mini-game limits, which must give the wording for that
    // game alone and not the combined sentence used above.
    AvatarRequirements four, word;
    four.minFour = 40;
    word.minWord = 12;
    // Naming just the platform leaves the scores at their defaults, which fall short of both 40
    // and 12.
    const AvatarProgress none{"ios"};
    EXPECT_EQ(avatar_locked_message(four, none, false), "Ten obrazek wymaga wyniku 40 w mini grze Cztery Litery.");
    EXPECT_EQ(avatar_locked_message(word, none, false),
              "Ten obrazek wymaga znalezienia 12 słów w mini grze Znajdź Słowo.");
}

}  // namespace
}  // namespace wz::app
