#pragma once
// Credentials in memory for tests; can be told to fail the next call.
#include <map>

#include "client/platform/credentials.h"

namespace wz::platform {

class MemoryCredentialStore final : public CredentialStore {
public:
    wz::Result<std::optional<std::string>> get(const std::string& key) override;
    wz::Status set(const std::string& key, const std::string& secret) override;
    wz::Status erase(const std::string& key) override;

    // The next get/set/erase fails with this message and changes nothing.
    void fail_next(std::string message = "simulated credential store failure");
    const std::map<std::string, std::string>& contents() const { return secrets_; }

private:
    std::map<std::string, std::string> secrets_;
    std::optional<std::string> fail_next_;
};

}  // namespace wz::platform
