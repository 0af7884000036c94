#pragma once
// Which engine a server keeps its data in: the "storage" object of its
// config (kind "sqlite", the default, or "postgres" with url and
// connections), documented in config/README.md.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "server/core/config.h"
#include "server/core/storage/database.h"

namespace wz::server {

struct StorageSettings {
    enum class Kind { sqlite, postgres };
    Kind kind = Kind::sqlite;
    std::string url;  // postgres only; may hold a password
    std::size_t connections = 8;
};

wz::Result<StorageSettings> load_storage_settings(const Config& config);

// Opens the engine the settings name: SQLite in `sqlite_file` (its config key
// is `sqlite_key`, for messages) or PostgreSQL at the URL, reached now so a
// server that cannot reach it refuses to start. Logs what it opened, never
// the URL's user or password.
wz::Result<std::unique_ptr<Database>> open_database(const Config& config, const StorageSettings& settings,
                                                    const std::filesystem::path& sqlite_file,
                                                    std::string_view sqlite_key);

}  // namespace wz::server
