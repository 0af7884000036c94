/*
 * Hands each player one slot at a time from a mutex-guarded set of ids.
 */
#include "server/legacy/player_slots.h"

namespace wz::legacy {

PlayerSlots::Claim PlayerSlots::claim(std::int64_t player_id) {
    {
        std::lock_guard lock(mutex_);
        if (!taken_.insert(player_id).second) return nullptr;
    }
    // The pointer is only a non-null marker; its deleter frees the slot.
    return Claim(static_cast<const void*>(this), [this, player_id](const void*) { release(player_id); });
}

void PlayerSlots::release(std::int64_t player_id) {
    std::lock_guard lock(mutex_);
    taken_.erase(player_id);
}

}  // namespace wz::legacy
