#pragma once
// Credentials in the Secret Service through libsecret (the desktop keyring).
#include <memory>

#include "client/platform/credentials.h"

namespace wz::platform {

class SecretCredentialStore final : public CredentialStore {
public:
    // True when a Secret Service answers on the session bus within
    // timeout_ms; never starts a bus and never waits longer.
    static bool service_available(int timeout_ms = 1500);

    SecretCredentialStore();
    ~SecretCredentialStore() override;

    wz::Result<std::optional<std::string>> get(const std::string& key) override;
    wz::Status set(const std::string& key, const std::string& secret) override;
    wz::Status erase(const std::string& key) override;
};

}  // namespace wz::platform
