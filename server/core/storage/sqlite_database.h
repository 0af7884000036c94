#pragma once
// SQLite behind the Database interface: the only file that knows SQLite is
// underneath. WAL journal with synchronous=FULL, so a commit that returned is
// on disk. A small pool of connections serves concurrent readers; writers are
// serialised by SQLite (busy timeout), and write transactions start
// IMMEDIATE so two writers never deadlock on a lock upgrade. Unsynced
// transactions have a connection of their own (see the .cpp for why a
// checkpoint never loses one that sync_commits() made durable).
#include <cstddef>
#include <filesystem>
#include <memory>

#include "common/result.h"
#include "server/core/storage/database.h"

namespace wz::server {

struct SqliteOptions {
    int busy_timeout_ms = 5000;
    std::size_t max_connections = 8;
    bool synchronous_full = true;  // only benchmarks comparing costs turn it off
};

class SqliteDatabase final : public Database {
public:
    static wz::Result<std::unique_ptr<SqliteDatabase>> open(const std::filesystem::path& file,
                                                            SqliteOptions options = {});
    ~SqliteDatabase() override;

    wz::Result<Rows> query(std::string_view sql, const std::vector<Value>& params = {}) override;
    wz::Status execute(std::string_view sql, const std::vector<Value>& params = {}) override;
    wz::Result<std::int64_t> execute_changes(std::string_view sql, const std::vector<Value>& params = {}) override;
    wz::Status execute_script(std::string_view sql) override;
    wz::Status transaction(std::function<wz::Status(Database&)> body) override;
    wz::Status transaction_unsynced(std::function<wz::Status(Database&)> body) override;
    wz::Status sync_commits() override;
    // One store per file: PRAGMA user_version, whatever the schema's name.
    wz::Result<int> schema_version(std::string_view schema) override;
    wz::Status set_schema_version(std::string_view schema, int version) override;
    wz::Result<SchemaComparison> compare_schema(const std::vector<std::string_view>& statements) override;

    struct Pool;

private:
    explicit SqliteDatabase(std::unique_ptr<Pool> pool);
    std::unique_ptr<Pool> pool_;
};

}  // namespace wz::server
