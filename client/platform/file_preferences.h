#pragma once
// Preferences kept in one JSON object file, <data_dir>/preferences.json.
// Every write replaces the file atomically and durably (temp file, fsync,
// rename, fsync of the directory). A file that cannot be read or parsed is
// moved aside under a timestamped name, reported on the console, and the
// store starts empty so the app's defaults apply.
#include <filesystem>
#include <map>
#include <memory>

#include "client/platform/preferences.h"

namespace wz::platform {

class FilePreferences final : public Preferences {
public:
    // Creates data_dir when missing. Fails when the directory cannot be
    // made or a bad file cannot be moved out of the way.
    static wz::Result<std::unique_ptr<FilePreferences>> open(const std::filesystem::path& data_dir);

    static constexpr const char* kFileName = "preferences.json";

    std::optional<PrefValue> get(const std::string& key) const override;
    wz::Status set(const std::string& key, const PrefValue& value) override;
    wz::Status set_many(const std::vector<std::pair<std::string, PrefValue>>& values) override;
    wz::Status remove(const std::string& key) override;
    std::vector<std::string> keys() const override;

    const std::filesystem::path& file_path() const { return path_; }

private:
    explicit FilePreferences(std::filesystem::path path, std::map<std::string, PrefValue> values);
    wz::Status commit(std::map<std::string, PrefValue> next);

    std::filesystem::path path_;
    std::map<std::string, PrefValue> values_;
};

}  // namespace wz::platform
