#pragma once
// Preferences in memory for tests; can be told to fail the next write.
#include <map>

#include "client/platform/preferences.h"

namespace wz::platform {

class MemoryPreferences final : public Preferences {
public:
    std::optional<PrefValue> get(const std::string& key) const override;
    wz::Status set(const std::string& key, const PrefValue& value) override;
    wz::Status set_many(const std::vector<std::pair<std::string, PrefValue>>& values) override;
    wz::Status remove(const std::string& key) override;
    std::vector<std::string> keys() const override;

    // The next set/set_many/remove fails with this message and changes nothing.
    void fail_next_write(std::string message = "simulated write failure");
    int write_count() const { return writes_; }  // successful writes

private:
    wz::Status take_failure();

    std::map<std::string, PrefValue> values_;
    std::optional<std::string> fail_next_;
    int writes_ = 0;
};

}  // namespace wz::platform
