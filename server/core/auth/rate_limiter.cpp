/*
 * Keeps two tables of failed attempts, one keyed by address and one by account, and turns each
 * count into a lock time. admit() first asks both tables for a remaining wait, and only when
 * neither has one does it record a failure in both; succeeded() then undoes that record. Each
 * admit() must therefore be followed by succeeded() when the password was right, or the attempt
 * stays counted. One mutex covers both tables, and the Counts methods rely on their caller holding
 * it.
 */
#include "server/core/auth/rate_limiter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace wz::server {

// An empty clock falls back to the steady clock, which wall-clock changes cannot move, so stored
// lock times stay comparable with later readings.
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

// Both conditions are needed: a lock configured to last longer than forget_after_ms must not
// vanish with its entry.
bool SignInRateLimiter::Counts::quiet(const Entry& e, std::int64_t now) const {
    return now - e.last_seen_ms >= options_.forget_after_ms && now >= e.locked_until_ms;
}

void SignInRateLimiter::Counts::prune(std::int64_t now) {
    std::erase_if(entries_, [&](const auto& kv) { return quiet(kv.second, now); });
    if (entries_.size() < options_.max_tracked) return;
    // Still full: drop the entries seen longest ago, so memory stays bounded
    // under a flood of keys.
    std::vector<std::pair<std::int64_t, std::string>> by_age;
    by_age.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) by_age.emplace_back(entry.last_seen_ms, key);
    // Cutting to half the limit, not just below it, keeps the next new keys from each paying for a
    // full scan: with 100000 entries and that limit, 50000 go.
    std::size_t drop = entries_.size() - options_.max_tracked / 2;
    std::nth_element(by_age.begin(), by_age.begin() + static_cast<std::ptrdiff_t>(drop), by_age.end());
    for (std::size_t i = 0; i < drop; ++i) entries_.erase(by_age[i].second);
}

std::optional<std::int64_t> SignInRateLimiter::Counts::wait_ms(const std::string& key, std::int64_t now) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    if (quiet(it->second, now)) {
        entries_.erase(it);
        return std::nullopt;
    }
    if (now >= it->second.locked_until_ms) return std::nullopt;
    return it->second.locked_until_ms - now;
}

void SignInRateLimiter::Counts::fail(const std::string& key, std::int64_t now) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (entries_.size() >= options_.max_tracked) prune(now);
        it = entries_.emplace(key, Entry{}).first;
    }
    Entry& e = it->second;
    if (quiet(e, now)) e = Entry{};
    e.last_seen_ms = now;
    ++e.failures;
    int over = e.failures - options_.free_failures;
    if (over <= 0) return;
    // With the defaults the 6th failure locks for 1 s, the 7th for 2 s and the 15th for 512 s; the
    // 16th would give 1024 s and is cut to 900 s. The cap is applied while the value is still a
    // double, so a huge power never reaches the integer cast.
    double lock_ms = static_cast<double>(options_.first_lock_ms) * std::pow(options_.growth, over - 1);
    lock_ms = std::min(lock_ms, static_cast<double>(options_.max_lock_ms));
    e.locked_until_ms = now + static_cast<std::int64_t>(lock_ms);
}

void SignInRateLimiter::Counts::take_back(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.failures == 0) return;
    // Back within the free failures: the lock this attempt set was never earned.
    if (--it->second.failures <= options_.free_failures) it->second.locked_until_ms = 0;
}

std::optional<std::int64_t> SignInRateLimiter::admit(std::string_view address, std::string_view account) {
    const std::string address_key(address), account_key(account);
    std::int64_t now = clock_();
    // Held across both the check and the count, so two simultaneous attempts cannot pass on the
    // same count.
    std::lock_guard lock(mutex_);
    auto address_wait = addresses_.wait_ms(address_key, now);
    auto account_wait = accounts_.wait_ms(account_key, now);
    if (address_wait || account_wait) {
        std::int64_t wait = std::max(address_wait.value_or(0), account_wait.value_or(0));
        // Rounds up, so a wait of 1 ms is reported as 1 s and never as 0.
        return (wait + 999) / 1000;
    }
    addresses_.fail(address_key, now);
    accounts_.fail(account_key, now);
    return std::nullopt;
}

void SignInRateLimiter::succeeded(std::string_view address, std::string_view account) {
    std::lock_guard lock(mutex_);
    addresses_.take_back(std::string(address));
    accounts_.forget(std::string(account));
}

Response SignInRateLimiter::too_many_attempts(std::int64_t retry_after_seconds) {
    return Response::error(429, "too many failed sign-ins; try again in " + std::to_string(retry_after_seconds) +
                                    " s")
        .with_header("Retry-After", std::to_string(retry_after_seconds));
}

}  // namespace wz::server
