/*
 * Chooses the credential backend at opening: the service is probed first, and the file store is
 * opened only when the probe fails. The caller owns the store it gets.
 */
#include "client/platform/credentials.h"

#include <cstdio>

#include "client/platform/file_credential_store.h"
#include "client/platform/secret_credential_store.h"

namespace wz::platform {

CredentialStore::~CredentialStore() = default;

wz::Result<std::unique_ptr<CredentialStore>> open_credential_store(const std::filesystem::path& data_dir) {
    if (SecretCredentialStore::service_available())
        return std::unique_ptr<CredentialStore>(std::make_unique<SecretCredentialStore>());
    auto file = FileCredentialStore::open(data_dir);
    // There is no third backend, so this error reaches the caller, and the console line is not
    // printed.
    if (!file.ok()) return file.error();
    std::fprintf(stderr, "No Secret Service answered; credentials are kept in %s (mode 0600)\n",
                 file.value()->file_path().c_str());
    return std::unique_ptr<CredentialStore>(std::move(file.value()));
}

}  // namespace wz::platform
