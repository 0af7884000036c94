/*
 * Picks the storage engine from the config and opens it behind the Database interface. Settings
 * are read and validated first, without connecting; opening then turns an engine's error into one
 * that points at the config key to correct.
 */
#include "server/core/storage/open_database.h"

#include "server/core/log.h"
#include "server/core/storage/postgres_database.h"
#include "server/core/storage/sqlite_database.h"

namespace wz::server {

wz::Result<StorageSettings> load_storage_settings(const Config& config) {
    StorageSettings s;
    auto kind = config.get_string("storage.kind", "sqlite");
    if (!kind.ok()) return kind.error();
    // Returns before the url and connections are read, so leftover PostgreSQL entries are neither
    // required nor checked here.
    if (kind.value() == "sqlite") return s;
    if (kind.value() != "postgres") return config.error_at("storage.kind", "must be \"sqlite\" or \"postgres\"");
    s.kind = StorageSettings::Kind::postgres;
    auto url = config.require_string("storage.url");
    if (!url.ok()) return url.error();
    s.url = url.value();
    auto connections = config.get_int_in("storage.connections", 8, 1, 256);
    if (!connections.ok()) return connections.error();
    // The range 1 to 256 checked above means the cast to an unsigned type cannot wrap a negative
    // number.
    s.connections = static_cast<std::size_t>(connections.value());
    return s;
}

wz::Result<std::unique_ptr<Database>> open_database(const Config& config, const StorageSettings& settings,
                                                    const std::filesystem::path& sqlite_file,
                                                    std::string_view sqlite_key) {
    if (settings.kind == StorageSettings::Kind::sqlite) {
        auto db = SqliteDatabase::open(sqlite_file);
        if (!db.ok()) return config.error_at(sqlite_key, db.error().message);
        return std::unique_ptr<Database>(std::move(db).value());
    }
    PostgresOptions options;
    options.url = settings.url;
    // A ceiling for the pool, not a number opened now: open() leases one connection to prove the
    // server answers, then gives it back.
    options.max_connections = settings.connections;
    auto db = PostgresDatabase::open(std::move(options));
    if (!db.ok()) return config.error_at("storage.url", db.error().message);
    log_line("storage: PostgreSQL at " + PostgresDatabase::describe(settings.url) + ", up to " +
             std::to_string(settings.connections) + " connections");
    return std::unique_ptr<Database>(std::move(db).value());
}

}  // namespace wz::server
