#pragma once
// One line per call on stderr with a UTC timestamp; lines from many threads
// never interleave. Never pass secrets, query strings or bodies.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wz::server {

void log_line(std::string_view text);
void set_log_prefix(std::string_view prefix);  // program name
void set_log_enabled(bool enabled);            // benchmarks turn it off

// A failure that every request meets (storage gone read-only, a full disk)
// would write a line per request and bury everything else. This lets one line
// per cause through each interval; the next says how many were held back.
class RepeatLimiter {
public:
    using Clock = std::chrono::steady_clock;
    explicit RepeatLimiter(std::chrono::milliseconds interval) : interval_(interval) {}

    // The line to write now about `cause`, or nothing while it is held back.
    std::optional<std::string> admit(std::string_view cause, std::string_view text, Clock::time_point now);

private:
    struct Seen {
        Clock::time_point written;
        std::uint64_t held_back = 0;
    };
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::unordered_map<std::string, Seen> seen_;
};

inline constexpr std::chrono::seconds kRepeatedCauseInterval{60};
// log_line through one process-wide RepeatLimiter of kRepeatedCauseInterval.
void log_cause(std::string_view cause, std::string_view text);

}  // namespace wz::server
