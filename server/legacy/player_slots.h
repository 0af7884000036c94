#pragma once
// At most one piece of one kind of work per player at a time (an avatar
// upload): a player who sends many at once holds one slot, not the pool.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace wz::legacy {

class PlayerSlots {
public:
    // Held while the work is queued or running; the slot frees when the last
    // copy goes. Null when the player's slot is taken. The slots must outlive it.
    using Claim = std::shared_ptr<const void>;
    Claim claim(std::int64_t player_id);

private:
    void release(std::int64_t player_id);
    std::mutex mutex_;
    std::unordered_set<std::int64_t> taken_;
};

}  // namespace wz::legacy
