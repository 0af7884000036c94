/*
 * Holds preferences in a map, counts successful writes and can fail one write on request. Each
 * write calls take_failure() first, so a failed one changes neither values_ nor writes_.
 */
#include "client/platform/fakes/memory_preferences.h"

namespace wz::platform {

// Returns the armed failure once and disarms it; success means nothing was armed.
wz::Status MemoryPreferences::take_failure() {
    if (!fail_next_) return wz::success();
    auto message = std::move(*fail_next_);
    fail_next_.reset();
    return wz::failure(std::move(message));
}

void MemoryPreferences::fail_next_write(std::string message) { fail_next_ = std::move(message); }

// Reads leave an armed failure in place for the next write.
std::optional<PrefValue> MemoryPreferences::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

wz::Status MemoryPreferences::set(const std::string& key, const PrefValue& value) {
    if (auto s = take_failure(); !s.ok()) return s;
    values_[key] = value;
    ++writes_;
    return wz::success();
}

wz::Status MemoryPreferences::set_many(const std::vector<std::pair<std::string, PrefValue>>& values) {
    if (auto s = take_failure(); !s.ok()) return s;
    for (const auto& [key, value] : values) values_[key] = value;
    // A batch counts as one write: three pairs, or none, raise writes_ by 1. For a repeated key
    // the last value wins.
    ++writes_;
    return wz::success();
}

wz::Status MemoryPreferences::remove(const std::string& key) {
    if (auto s = take_failure(); !s.ok()) return s;
    values_.erase(key);
    // Counted even when the key was absent.
    ++writes_;
    return wz::success();
}

std::vector<std::string> MemoryPreferences::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

}  // namespace wz::platform
