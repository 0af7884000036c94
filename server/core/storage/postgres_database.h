#pragma once
// PostgreSQL behind the Database interface: the only file that knows libpq is
// underneath. Every statement is prepared once per connection ("?" becomes
// $1..$n) and runs with bound values. A small pool of connections, opened
// when first needed; a broken one is dropped and replaced. Every commit is
// durable when it returns, so the unsynced transaction and sync_commits()
// keep the interface's defaults.
//
// transaction() reruns its whole body when the transaction lost a
// serialization conflict or a deadlock, or its connection dropped (a few
// attempts with a growing pause, then the error). A body may therefore run
// more than once: it must keep its effects inside the database, or redo
// them from the start.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "common/result.h"
#include "server/core/storage/database.h"

namespace wz::server {

struct PostgresOptions {
    std::string url;  // postgresql://… or key=value; may hold a password: never log it
    std::size_t max_connections = 8;
    int max_attempts = 4;                          // of a transaction or statement, counting the first
    std::chrono::milliseconds first_backoff{10};   // quadrupled before each further attempt
};

class PostgresDatabase final : public Database {
public:
    // Connects once, so an unreachable server or a bad URL fails at start-up.
    static wz::Result<std::unique_ptr<PostgresDatabase>> open(PostgresOptions options);
    ~PostgresDatabase() override;

    // host, port and database name of a URL, for logs (no user or password).
    static std::string describe(const std::string& url);

    wz::Result<Rows> query(std::string_view sql, const std::vector<Value>& params = {}) override;
    wz::Status execute(std::string_view sql, const std::vector<Value>& params = {}) override;
    wz::Result<std::int64_t> execute_changes(std::string_view sql, const std::vector<Value>& params = {}) override;
    wz::Status execute_script(std::string_view sql) override;
    wz::Status transaction(std::function<wz::Status(Database&)> body) override;
    wz::Result<int> schema_version(std::string_view schema) override;
    wz::Status set_schema_version(std::string_view schema, int version) override;
    wz::Result<SchemaComparison> compare_schema(const std::vector<std::string_view>& statements) override;

    struct Pool;

private:
    explicit PostgresDatabase(std::unique_ptr<Pool> pool);
    std::unique_ptr<Pool> pool_;
};

}  // namespace wz::server
