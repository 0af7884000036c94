/*
 * Picks a thread count that is never zero, preferring the configured number over the affinity
 * mask.
 */
#include "server/core/cpus.h"

#include <algorithm>
#include <thread>

namespace wz::server {

unsigned io_thread_count(unsigned configured, const cpu_set_t& allowed) {
    if (configured > 0) return configured;
    int count = CPU_COUNT(&allowed);
    return count > 0 ? static_cast<unsigned>(count) : 1u;
}

unsigned io_thread_count(unsigned configured) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        // Without a mask the hardware count stands in; it may be 0 when unknown, hence the minimum
        // of 1.
        return configured > 0 ? configured : std::max(1u, std::thread::hardware_concurrency());
    }
    return io_thread_count(configured, allowed);
}

}  // namespace wz::server
