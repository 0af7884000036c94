#pragma once
// Failed sign-ins per client address. After `free_failures` failures each
// further one locks the address for a growing interval. A locked address is
// answered 429 with Retry-After at once: requests are never held, so an
// attacker cannot tie up server threads. Thread-safe; the clock is injected.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/core/http/response.h"

namespace wz::server {

struct RateLimiterOptions {
    int free_failures = 5;
    std::int64_t first_lock_ms = 1000;
    double growth = 2.0;
    std::int64_t max_lock_ms = 15 * 60 * 1000;
    std::int64_t forget_after_ms = 60 * 60 * 1000;  // a quiet address starts over
    std::size_t max_tracked = 100000;               // oldest entries dropped beyond
};

class SignInRateLimiter {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, monotonic
    explicit SignInRateLimiter(RateLimiterOptions options = {}, Clock clock = {});

    // Seconds until the address may try again (rounded up), or nullopt when it may now.
    std::optional<std::int64_t> retry_after(std::string_view address);
    void record_failure(std::string_view address);
    void record_success(std::string_view address);

    // 429 {"error": …} with Retry-After.
    static Response too_many_attempts(std::int64_t retry_after_seconds);

private:
    struct Entry {
        int failures = 0;
        std::int64_t locked_until_ms = 0;
        std::int64_t last_seen_ms = 0;
    };
    void prune(std::int64_t now);

    RateLimiterOptions options_;
    Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace wz::server
