/*
 * Declares a credential store that loads its file once in open() and then answers reads from
 * memory. Each change goes through commit(), which rewrites the whole file.
 */
#pragma once
// Credentials in <data_dir>/credentials.json, mode 0600, replaced atomically
// on every write. The fallback for machines without a Secret Service.
#include <filesystem>
#include <map>
#include <memory>

#include "client/platform/credentials.h"

namespace wz::platform {

class FileCredentialStore final : public CredentialStore {
public:
    static wz::Result<std::unique_ptr<FileCredentialStore>> open(const std::filesystem::path& data_dir);

    static constexpr const char* kFileName = "credentials.json";

    wz::Result<std::optional<std::string>> get(const std::string& key) override;
    wz::Status set(const std::string& key, const std::string& secret) override;
    wz::Status erase(const std::string& key) override;

    const std::filesystem::path& file_path() const { return path_; }

private:
    // Private so that open(), which prepares the directory and file, is the way to get an
    // instance.
    FileCredentialStore(std::filesystem::path path, std::map<std::string, std::string> secrets);
    wz::Status commit(std::map<std::string, std::string> next);

    std::filesystem::path path_;
    // Replaced only after the file has been written.
    std::map<std::string, std::string> secrets_;
};

}  // namespace wz::platform
