/*
 * Keeps one failure entry per address in a mutex-guarded map and derives a growing lock time from
 * the failure count. The lock is only reported here: retry_after tells how long it still runs, and
 * the caller has to act on the answer and report each outcome back. A failure recorded during a
 * lock still counts and sets a new, usually longer one.
 */
#include "server/core/auth/rate_limiter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace wz::server {

SignInRateLimiter::SignInRateLimiter(RateLimiterOptions options, Clock clock)
    : options_(options), clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
}

// Expects mutex_ to be held by the caller, as record_failure does; it must not lock again, because
// std::mutex is not recursive.
void SignInRateLimiter::prune(std::int64_t now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool quiet = now - it->second.last_seen_ms >= options_.forget_after_ms && now >= it->second.locked_until_ms;
        it = quiet ? entries_.erase(it) : std::next(it);
    }
    if (entries_.size() < options_.max_tracked) return;
    // Still full: drop the entries seen longest ago, so memory stays bounded
    // under a flood of addresses.
    std::vector<std::pair<std::int64_t, std::string>> by_age;
    by_age.reserve(entries_.size());
    for (const auto& [address, entry] : entries_) by_age.emplace_back(entry.last_seen_ms, address);
    // Going down to half the limit spaces out these full scans: with 100000 entries and the
    // default limit, 50000 go.
    std::size_t drop = entries_.size() - options_.max_tracked / 2;
    // Only the split matters, so a partial ordering that puts the oldest entries in front replaces
    // a full sort.
    std::nth_element(by_age.begin(), by_age.begin() + static_cast<std::ptrdiff_t>(drop), by_age.end());
    for (std::size_t i = 0; i < drop; ++i) entries_.erase(by_age[i].second);
}

std::optional<std::int64_t> SignInRateLimiter::retry_after(std::string_view address) {
    std::int64_t now = clock_();
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::string(address));
    if (it == entries_.end()) return std::nullopt;
    Entry& e = it->second;
    if (now - e.last_seen_ms >= options_.forget_after_ms && now >= e.locked_until_ms) {
        entries_.erase(it);
        return std::nullopt;
    }
    if (now >= e.locked_until_ms) return std::nullopt;
    // Adding 999 rounds up: 1 ms left gives 1 s, 1001 ms gives 2 s.
    return (e.locked_until_ms - now + 999) / 1000;
}

void SignInRateLimiter::record_failure(std::string_view address) {
    std::int64_t now = clock_();
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::string(address));
    if (it == entries_.end()) {
        if (entries_.size() >= options_.max_tracked) prune(now);
        it = entries_.emplace(std::string(address), Entry{}).first;
    }
    Entry& e = it->second;
    if (now - e.last_seen_ms >= options_.forget_after_ms && now >= e.locked_until_ms) e = Entry{};
    e.last_seen_ms = now;
    ++e.failures;
    int over = e.failures - options_.free_failures;
    if (over <= 0) return;
    // With the defaults the 6th failure locks for 1 s, the 7th for 2 s, the 15th for 512 s; the
    // 16th would give 1024 s and is capped at 900 s. Capping while still a double keeps a huge
    // power from overflowing the integer conversion.
    double lock_ms = static_cast<double>(options_.first_lock_ms) * std::pow(options_.growth, over - 1);
    lock_ms = std::min(lock_ms, static_cast<double>(options_.max_lock_ms));
    e.locked_until_ms = now + static_cast<std::int64_t>(lock_ms);
}

void SignInRateLimiter::record_success(std::string_view address) {
    std::lock_guard lock(mutex_);
    entries_.erase(std::string(address));
}

Response SignInRateLimiter::too_many_attempts(std::int64_t retry_after_seconds) {
    return Response::error(429, "too many failed sign-ins; try again in " + std::to_string(retry_after_seconds) +
                                    " s")
        .with_header("Retry-After", std::to_string(retry_after_seconds));
}

}  // namespace wz::server
