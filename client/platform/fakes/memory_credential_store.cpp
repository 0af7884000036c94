/*
 * Holds secrets in a map and can fail one call on request. Each operation checks for an armed
 * failure before touching the map, and using the failure disarms it.
 */
#include "client/platform/fakes/memory_credential_store.h"

namespace wz::platform {

void MemoryCredentialStore::fail_next(std::string message) { fail_next_ = std::move(message); }

wz::Result<std::optional<std::string>> MemoryCredentialStore::get(const std::string& key) {
    if (fail_next_) {
        auto e = wz::failure(std::move(*fail_next_));
        // Moving out the message leaves the optional engaged; without the reset every later call
        // would fail too.
        fail_next_.reset();
        return e;
    }
    auto it = secrets_.find(key);
    // A missing key is a success holding nullopt, not a failure.
    if (it == secrets_.end()) return std::optional<std::string>{};
    return std::optional<std::string>(it->second);
}

wz::Status MemoryCredentialStore::set(const std::string& key, const std::string& secret) {
    if (fail_next_) {
        auto e = wz::failure(std::move(*fail_next_));
        fail_next_.reset();
        return e;
    }
    secrets_[key] = secret;
    return wz::success();
}

wz::Status MemoryCredentialStore::erase(const std::string& key) {
    if (fail_next_) {
        auto e = wz::failure(std::move(*fail_next_));
        fail_next_.reset();
        return e;
    }
    secrets_.erase(key);
    return wz::success();
}

}  // namespace wz::platform
