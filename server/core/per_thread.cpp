/*
 * Keeps each thread's list of its slots, keyed by owner id, and marks them when the thread exits
 * so that readers can tell.
 */
#include "server/core/per_thread.h"

#include <algorithm>

namespace wz::server::per_thread_detail {
namespace {

std::atomic<std::uint64_t> next_id{1};

struct ThreadSlots {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<SlotBase>>> slots;
    ~ThreadSlots() {
        for (auto& [id, slot] : slots) slot->thread_ended.store(true, std::memory_order_release);
    }
};
thread_local ThreadSlots this_thread_slots;

}  // namespace

// Ids are not reused, so a stale entry cannot match a PerThread created later.
std::uint64_t next_owner_id() { return next_id++; }

SlotBase* find_local(std::uint64_t id) {
    for (auto& [owner, slot] : this_thread_slots.slots) {
        if (owner == id) return slot.get();
    }
    return nullptr;
}

void add_local(std::uint64_t id, std::shared_ptr<SlotBase> slot) {
    auto& slots = this_thread_slots.slots;
    // Lets go of this thread's slots whose PerThread is gone; otherwise they would stay until the
    // thread ends.
    std::erase_if(slots, [](const auto& entry) { return entry.second->owner_gone.load(std::memory_order_acquire); });
    slots.emplace_back(id, std::move(slot));
}

}  // namespace wz::server::per_thread_detail
