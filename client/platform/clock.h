#pragma once
// Time as the client sees it. Wall time is whole seconds since the epoch
// (countdowns keep an end moment on it); monotonic time is milliseconds from
// an arbitrary start and never goes back. Tests use ManualClock and step it.
#include <cstdint>

namespace wz::platform {

class Clock {
public:
    virtual ~Clock();
    virtual std::int64_t wall_seconds() const = 0;
    virtual std::int64_t monotonic_ms() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t wall_seconds() const override;
    std::int64_t monotonic_ms() const override;
};

// Starts at epoch_seconds with monotonic time 0; only advance_ms moves it.
// Wall time follows the same elapsed milliseconds, floored to whole seconds,
// so both clocks agree the way a real device's do.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t epoch_seconds);

    std::int64_t wall_seconds() const override;
    std::int64_t monotonic_ms() const override;

    void advance_ms(std::int64_t ms);  // ms >= 0: monotonic time cannot go back

private:
    std::int64_t epoch_seconds_;
    std::int64_t elapsed_ms_ = 0;
};

}  // namespace wz::platform
