#pragma once
// The one storage interface of the servers. Callers write portable SQL with
// "?" placeholders (no SQLite-only syntax: SQLite and PostgreSQL are both underneath);
// values travel only as bound parameters, never spliced into the text.
// INSERT … ON CONFLICT DO NOTHING and RETURNING are fine: both engines have them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"

namespace wz::server {

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values);

    // A wrong column name is a programming error: std::logic_error naming it
    // (the router answers 500 and logs it; a group-commit write fails alone).
    const Value& operator[](std::string_view column) const;
    const Value& at(std::size_t index) const { return values_.at(index); }
    std::size_t size() const { return values_.size(); }

    bool is_null(std::string_view column) const;
    // Numbers convert between integer and real; NULL (or text for a number)
    // throws std::logic_error: use the optional forms where NULL is expected.
    std::int64_t get_int(std::string_view column) const;
    double get_double(std::string_view column) const;
    std::string get_string(std::string_view column) const;  // numbers as decimal text
    std::optional<std::int64_t> get_optional_int(std::string_view column) const;
    std::optional<std::string> get_optional_string(std::string_view column) const;

private:
    std::size_t index_of(std::string_view column) const;
    std::shared_ptr<const std::vector<std::string>> columns_;
    std::vector<Value> values_;
};

class Rows {
public:
    Rows() = default;
    explicit Rows(std::vector<std::string> columns);

    const std::vector<std::string>& columns() const { return *columns_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const Row& operator[](std::size_t i) const { return rows_.at(i); }
    const Row& front() const { return rows_.at(0); }
    std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    std::vector<Row>::const_iterator end() const { return rows_.end(); }

    void add(std::vector<Value> values);

private:
    std::shared_ptr<const std::vector<std::string>> columns_ = std::make_shared<std::vector<std::string>>();
    std::vector<Row> rows_;
};

// How a database's schema compares with what some statements build on an
// empty one: each table or index by name ("table answers").
struct SchemaComparison {
    std::vector<std::string> matching, missing, different;
};

class Database {
public:
    virtual ~Database() = default;

    virtual wz::Result<Rows> query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    virtual wz::Status execute(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // Like execute; gives the number of rows changed (0 for a conflict ignored).
    virtual wz::Result<std::int64_t> execute_changes(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // Several statements without parameters (schema set-up).
    virtual wz::Status execute_script(std::string_view sql) = 0;
    // Runs body in a transaction: committed when it returns success, rolled
    // back when it fails or throws. Nested calls become savepoints.
    virtual wz::Status transaction(std::function<wz::Status(Database&)> body) = 0;

    // For a committer that overlaps its commits with the disk: a transaction
    // whose commit may return before it is durable, and a call that makes
    // every commit returned before it durable (it may run while the next
    // such transaction does). An engine whose every commit is durable keeps
    // these defaults.
    virtual wz::Status transaction_unsynced(std::function<wz::Status(Database&)> body) {
        return transaction(std::move(body));
    }
    virtual wz::Status sync_commits() { return wz::success(); }

    // Holds a lock named `name` until the transaction it runs in ends, so
    // transactions that check stored rows and then write under one name
    // (several server instances on one database) run one after the other.
    // An engine that runs one writer at a time keeps this default.
    virtual wz::Status lock_until_commit(std::string_view /*name*/) { return wz::success(); }

    // The version of the schema `schema` names ("legacy schema") kept with
    // the data, 0 when none was ever set (see migrations.h); both join the
    // transaction they run in. An engine with one store per file may keep a
    // single version and ignore the name.
    virtual wz::Result<int> schema_version(std::string_view schema) = 0;
    virtual wz::Status set_schema_version(std::string_view schema, int version) = 0;
    // For files from before versions: whether this schema is what `statements`
    // build. Objects the statements do not build (another module's) are ignored.
    virtual wz::Result<SchemaComparison> compare_schema(const std::vector<std::string_view>& statements) = 0;
};

// For engines: a statement's first 80 characters on one line, for messages.
std::string sql_for_messages(std::string_view sql);

// For engines: runs a transaction's body; a throw is its failure.
wz::Status run_transaction_body(const std::function<wz::Status(Database&)>& body, Database& db);

}  // namespace wz::server
