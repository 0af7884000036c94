/*
 * Reads real time from the system and steady clocks, or serves manual time in which both readings
 * derive from one elapsed millisecond counter.
 */
#include "client/platform/clock.h"

#include <cassert>
#include <chrono>

namespace wz::platform {

Clock::~Clock() = default;

std::int64_t SystemClock::wall_seconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::monotonic_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(std::int64_t epoch_seconds) : epoch_seconds_(epoch_seconds) {}

std::int64_t ManualClock::wall_seconds() const {
    // elapsed_ms_ never goes negative, so plain division is the floor.
    return epoch_seconds_ + elapsed_ms_ / 1000;
}

std::int64_t ManualClock::monotonic_ms() const { return elapsed_ms_; }

// Steps add up before the division to seconds: from 100, two steps of 600 ms give wall time 101
// and monotonic time 1200.
void ManualClock::advance_ms(std::int64_t ms) {
    assert(ms >= 0 && "ManualClock::advance_ms: monotonic time cannot go back; pass ms >= 0");
    elapsed_ms_ += ms;
}

}  // namespace wz::platform
