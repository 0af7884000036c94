#pragma once
// Failed sign-ins, counted per client address and per account. After
// `free_failures` failures of either, each further one locks it for a growing
// interval. An attempt counts as failed the moment it is admitted, before its
// password is checked, so guesses sent together cannot all be checked before
// the first of them is judged. Only a success for the account attempted takes
// that count back; it also forgets the account's earlier failures, but never
// the address's and never another account's, so signing in to one's own
// account frees no guesses at someone else's.
//
// A locked address or account is answered 429 with Retry-After at once:
// requests are never held, so an attacker cannot tie up server threads.
// Thread-safe; the clock is injected.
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
    std::int64_t forget_after_ms = 60 * 60 * 1000;  // a quiet address or account starts over
    std::size_t max_tracked = 100000;               // per kind; oldest entries dropped beyond
};

class SignInRateLimiter {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, monotonic
    explicit SignInRateLimiter(RateLimiterOptions options = {}, Clock clock = {});

    // nullopt: the attempt may go ahead, and is counted as failed at both the
    // address and the account until succeeded() is called for it. Otherwise
    // the seconds (rounded up) until both may try again; nothing is counted.
    std::optional<std::int64_t> admit(std::string_view address, std::string_view account);
    // The admitted attempt's password was right.
    void succeeded(std::string_view address, std::string_view account);

    // 429 {"error": …} with Retry-After.
    static Response too_many_attempts(std::int64_t retry_after_seconds);

private:
    // Failures and lock per key, for one kind of key.
    class Counts {
    public:
        explicit Counts(const RateLimiterOptions& options) : options_(options) {}
        std::optional<std::int64_t> wait_ms(const std::string& key, std::int64_t now);
        void fail(const std::string& key, std::int64_t now);
        void take_back(const std::string& key);
        void forget(const std::string& key) { entries_.erase(key); }

    private:
        struct Entry {
            int failures = 0;
            std::int64_t locked_until_ms = 0;
            std::int64_t last_seen_ms = 0;
        };
        bool quiet(const Entry& e, std::int64_t now) const;
        void prune(std::int64_t now);

        const RateLimiterOptions& options_;
        std::unordered_map<std::string, Entry> entries_;
    };

    RateLimiterOptions options_;
    Clock clock_;
    std::mutex mutex_;
    Counts addresses_{options_};
    Counts accounts_{options_};
};

}  // namespace wz::server
