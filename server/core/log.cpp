/*
 * Writes diagnostic lines to stderr and thins out repeated ones. log_line builds the stamped line
 * and writes it in one call while holding log_mutex, which also guards the prefix. log_cause goes
 * through a RepeatLimiter with a mutex of its own, released before log_line takes log_mutex.
 */
#include "server/core/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace wz::server {
namespace {
std::mutex log_mutex;
std::string log_prefix;
std::atomic<bool> log_enabled{true};
}  // namespace

void set_log_prefix(std::string_view prefix) {
    std::lock_guard lock(log_mutex);
    log_prefix = prefix;
}

void set_log_enabled(bool enabled) { log_enabled = enabled; }

void log_line(std::string_view text) {
    if (!log_enabled) return;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    std::string line;
    line.reserve(text.size() + 64);
    line += stamp;
    line += ' ';
    // The stamp is taken before the lock, so under contention lines can appear slightly out of
    // time order.
    std::lock_guard lock(log_mutex);
    if (!log_prefix.empty()) {
        line += log_prefix;
        line += ": ";
    }
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::optional<std::string> RepeatLimiter::admit(std::string_view cause, std::string_view text,
                                                Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = seen_.find(std::string(cause));
    // A held-back call leaves `written` alone, so the interval runs from the last line written and
    // a steady stream still gets a line through once it has passed.
    if (it != seen_.end() && now - it->second.written < interval_) {
        ++it->second.held_back;
        return std::nullopt;
    }
    std::string line(text);
    if (it != seen_.end() && it->second.held_back > 0) {
        line += " (" + std::to_string(it->second.held_back) + " more like it held back in " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now - it->second.written).count()) +
                " s)";
    }
    // Causes are few; a map that grows anyway is a bug elsewhere, not a reason to run out of memory.
    if (it == seen_.end() && seen_.size() >= 1000) seen_.clear();
    seen_[std::string(cause)] = Seen{now, 0};
    return line;
}

void log_cause(std::string_view cause, std::string_view text) {
    static RepeatLimiter limiter(kRepeatedCauseInterval);
    if (auto line = limiter.admit(cause, text, RepeatLimiter::Clock::now())) log_line(*line);
}

}  // namespace wz::server
