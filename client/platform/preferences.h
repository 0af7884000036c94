#pragma once
// A persistent, flat, typed key/value store. The settings store of the app is
// built on it; the backend decides how values reach the disk, but a write that
// returns success is durable.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/result.h"

namespace wz::platform {

using PrefValue = std::variant<double, std::string, bool>;

class Preferences {
public:
    virtual ~Preferences();

    virtual std::optional<PrefValue> get(const std::string& key) const = 0;
    // On failure the store keeps its previous contents.
    virtual wz::Status set(const std::string& key, const PrefValue& value) = 0;
    // All values in one durable write: either all are stored or none.
    virtual wz::Status set_many(const std::vector<std::pair<std::string, PrefValue>>& values) = 0;
    // Removing a missing key succeeds.
    virtual wz::Status remove(const std::string& key) = 0;
    virtual std::vector<std::string> keys() const = 0;  // sorted
};

}  // namespace wz::platform
