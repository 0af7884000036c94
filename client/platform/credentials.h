#pragma once
// A protected store for secrets (tokens, passwords), separate from the
// preferences so that nothing secret lands in the plain settings file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"

namespace wz::platform {

class CredentialStore {
public:
    virtual ~CredentialStore();

    // A missing key is an empty optional, not an error.
    virtual wz::Result<std::optional<std::string>> get(const std::string& key) = 0;
    virtual wz::Status set(const std::string& key, const std::string& secret) = 0;
    // Erasing a missing key succeeds.
    virtual wz::Status erase(const std::string& key) = 0;
};

// The Secret Service (libsecret) when one answers a short probe, otherwise a
// mode-0600 file in data_dir; choosing the file prints one console line.
wz::Result<std::unique_ptr<CredentialStore>> open_credential_store(const std::filesystem::path& data_dir);

}  // namespace wz::platform
