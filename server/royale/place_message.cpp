/*
 * Picks a Polish banner from the new and previous place; a lower number is better, so 5 to 3 is a
 * rise.
 */
#include "server/royale/place_message.h"

namespace wz::royale {

std::string place_message(int place, int previous_place) {
    const std::string where = std::to_string(place) + ". miejsce";
    if (place == 1) return previous_place == 1 ? "Utrzymujesz prowadzenie!" : "Prowadzisz!";
    // Tested before the comparisons, which need a real earlier place.
    if (previous_place <= 0) return "Jesteś na " + std::to_string(place) + ". miejscu";
    if (place < previous_place) return "Awans na " + where + "!";
    if (place > previous_place) return "Spadek na " + where;
    return "Trzymasz " + where;
}

}  // namespace wz::royale
