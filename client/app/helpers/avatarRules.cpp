/*
 * Compares a picture's requirements with the player's saved results and gives the message for the
 * first one missed, or nothing when the picture is unlocked. avatar_progress takes the snapshot
 * from the store, and avatar_locked_message works from its arguments alone. The order of its
 * checks decides which message a player with several gaps sees.
 */
#include "client/app/helpers/avatarRules.h"

#include "client/app/helpers/settings.h"

namespace wz::app {
namespace {

// No requirement is never a miss, and reaching the number exactly is enough: needing 10, a player
// with 10 passes and one with 9 does not.
bool misses(const std::optional<int>& needed, double have) { return needed && have < *needed; }

}  // namespace

AvatarProgress avatar_progress(const Settings& store, const std::string& platform) {
    AvatarProgress p;
    p.platform = platform;
    // A result that was never saved counts as 0.
    p.miniFourBest = store.miniFour.getNumber("mini_four_score_normal").value_or(0);
    p.miniWordWins = store.miniWord.getNumber("mini_word_wins").value_or(0);
    p.royaleBest = store.royale.getNumber("high_score").value_or(0);
    // Takes the longest streak, so one that has since been broken still counts.
    if (auto streak = store.getStreak("halloween25_streak")) p.halloweenBestStreak = streak->max;
    return p;
}

std::optional<std::string> avatar_locked_message(const AvatarRequirements& needs, const AvatarProgress& player,
                                                 bool with_streak) {
    if (needs.platform && *needs.platform != player.platform)
        return "Ten obrazek dostępny jest tylko dla graczy na platformie " + *needs.platform;
    const bool four = misses(needs.minFour, player.miniFourBest);
    const bool word = misses(needs.minWord, player.miniWordWins);
    // When both games are required, missing one names both: needing 50 and 10, a player with 60
    // and 4 gets this text. The single-game messages below are therefore reached only when the
    // other game is not required.
    if (needs.minFour && needs.minWord && (four || word))
        return "Ten obrazek wymaga wyniku " + std::to_string(*needs.minFour) +
               " w mini grze Cztery Litery oraz znalezienia " + std::to_string(*needs.minWord) +
               " słów w mini grze Znajdź Słowo.";
    if (four) return "Ten obrazek wymaga wyniku " + std::to_string(*needs.minFour) + " w mini grze Cztery Litery.";
    if (word)
        return "Ten obrazek wymaga znalezienia " + std::to_string(*needs.minWord) + " słów w mini grze Znajdź Słowo.";
    if (misses(needs.royale, player.royaleBest))
        return "Ten obrazek wymaga wyniku " + std::to_string(*needs.royale) + " w trybie Battle Royale.";
    if (with_streak && misses(needs.streak, player.halloweenBestStreak))
        return "Ten obrazek wymaga passy " + std::to_string(*needs.streak) + " w evencie Halloween.";
    return std::nullopt;
}

}  // namespace wz::app
