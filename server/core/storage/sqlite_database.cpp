// SQLite connections behind the Database interface.
//
// Durability: journal_mode=WAL with synchronous=FULL fsyncs the WAL on every
// commit, so a transaction that returned success survives a crash or power
// loss. Each connection caches its prepared statements by SQL text; callers
// use a few fixed statements, so the cache stays small.
//
// Concurrency: a connection is used by one thread at a time (leased from the
// pool). SQLite allows one writer at a time; write transactions begin
// IMMEDIATE so that two of them wait on the busy timeout instead of failing
// with a deadlock when both try to upgrade a read lock.
//
// Commits that overlap the disk (transaction_unsynced, sync_commits): a
// connection of their own runs with synchronous=NORMAL, so its COMMIT only
// writes the frames into the WAL; sync_commits() fdatasyncs the WAL through a
// descriptor of ours. Every frame written before that call is then on disk,
// and recovery keeps every frame up to the last whole commit, so a commit
// that returned before a sync began survives a crash once the sync returns.
// Checkpoints cannot take that back. SQLite writes over old WAL frames (a
// WAL restart) only when every frame has been copied into the database
// (nBackfill == mxFrame; a writer then reads nothing from the WAL), and a
// checkpoint under NORMAL or FULL syncs the WAL before it copies frames and
// syncs the database before it counts a whole WAL as copied. So a frame is
// overwritten only once it is durable in the database. That needs every
// connection on the file at NORMAL or above (a checkpoint under OFF syncs
// nothing): none here runs OFF. Our descriptor cannot outlive the WAL file:
// SQLite deletes it only when the last connection closes, and the pool keeps
// its connections open until the database object goes.
#include "server/core/storage/sqlite_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/core/log.h"
#include "server/core/storage/connection_pool.h"

namespace wz::server {
namespace {

constexpr int kAutoCheckpointFrames = 1000;  // SQLite's default

class Connection {
public:
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() {
        // Statements go first: sqlite3_close_v2 keeps a connection alive internally while any of
        // its statements is not finalized.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }

    sqlite3* handle() const { return db_; }
    int depth = 0;  // open transaction + savepoints

    // A failed statement. Anything but a constraint (which callers expect and
    // handle) is why a request gets 503, so it is logged here, once per cause
    // and interval: callers answer without saying why.
    wz::Error error(std::string_view sql) const {
        const char* cause = sqlite3_errmsg(db_);
        wz::Error e{std::string("sqlite: ") + cause + " (in: " + sql_for_messages(sql) + ")"};
        if ((sqlite3_extended_errcode(db_) & 0xff) != SQLITE_CONSTRAINT) {
            log_cause(cause, "storage failure: " + e.message);
        }
        return e;
    }

    wz::Result<sqlite3_stmt*> prepare(std::string_view sql) {
        if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               &tail) != SQLITE_OK) {
            return error(sql);
        }
        if (!stmt) return wz::failure("sqlite: empty statement");
        for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
            if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';') {
                sqlite3_finalize(stmt);
                return wz::failure("sqlite: one statement per call (in: " + sql_for_messages(sql) + ")");
            }
        }
        // Callers that build SQL text on the fly must not grow the cache without bound.
        if (statements_.size() >= 256) {
            for (auto& [text, cached] : statements_) sqlite3_finalize(cached);
            statements_.clear();
        }
        statements_.emplace(std::string(sql), stmt);
        return stmt;
    }

    // Binds, steps to the end, and collects rows when `rows` is given.
    wz::Status run(std::string_view sql, const std::vector<Value>& params, Rows* rows) {
        auto prepared = prepare(sql);
        if (!prepared.ok()) return prepared.error();
        sqlite3_stmt* stmt = prepared.value();
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } reset{stmt};
        if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
            return wz::failure("sqlite: " + std::to_string(params.size()) + " values for " +
                               std::to_string(sqlite3_bind_parameter_count(stmt)) + " placeholders (in: " +
                               sql_for_messages(sql) + ")");
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            int index = static_cast<int>(i) + 1;
            int rc = std::visit(
                [&](const auto& v) -> int {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(stmt, index);
                    else if constexpr (std::is_same_v<T, std::int64_t>) return sqlite3_bind_int64(stmt, index, v);
                    else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(stmt, index, v);
                    else return sqlite3_bind_text64(stmt, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                },
                params[i]);
            if (rc != SQLITE_OK) return error(sql);
        }
        if (rows) {
            std::vector<std::string> names;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) names.emplace_back(sqlite3_column_name(stmt, c));
            *rows = Rows(std::move(names));
        }
        while (true) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) return wz::success();
            if (rc != SQLITE_ROW) return error(sql);
            if (!rows) continue;
            int n = sqlite3_column_count(stmt);
            std::vector<Value> values;
            values.reserve(static_cast<std::size_t>(n));
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER: values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c))); break;
                    case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(stmt, c)); break;
                    case SQLITE_NULL: values.emplace_back(nullptr); break;
                    default: {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(stmt, c));
                        values.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                    }
                }
            }
            rows->add(std::move(values));
        }
    }

    wz::Status exec(std::string_view sql) {
        std::string text(sql);
        char* message = nullptr;
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string m = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return wz::failure("sqlite: " + m + " (in: " + sql_for_messages(sql) + ")");
        }
        return wz::success();
    }

private:
    // Looked up by the caller's string_view: no copy of the text per call.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;
};

// Tables and indexes by "type name", with their SQL in one spacing: SQLite
// keeps the text as it was written, and a reflowed statement means the same.
wz::Result<std::map<std::string, std::string>> schema_objects(Connection& c) {
    std::string_view sql = "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL";
    Rows rows;
    if (auto status = c.run(sql, {}, &rows); !status.ok()) return status.error();
    std::map<std::string, std::string> out;
    for (const Row& r : rows) {
        std::string text;
        for (char ch : r.get_string("sql")) {
            bool space = ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r';
            if (!space) text += ch;
            else if (!text.empty() && text.back() != ' ') text += ' ';
        }
        out[r.get_string("type") + " " + r.get_string("name")] = text;
    }
    return out;
}

wz::Result<SchemaComparison> compare_schema_of(Connection& c, const std::vector<std::string_view>& statements) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        return wz::failure("sqlite: cannot open a scratch database");
    }
    Connection scratch(raw);
    for (std::string_view sql : statements) {
        if (auto built = scratch.run(sql, {}, nullptr); !built.ok()) return built.error();
    }
    auto expected = schema_objects(scratch);
    if (!expected.ok()) return expected.error();
    auto actual = schema_objects(c);
    if (!actual.ok()) return actual.error();
    SchemaComparison out;
    for (const auto& [name, sql] : expected.value()) {
        auto it = actual->find(name);
        if (it == actual->end()) out.missing.push_back(name);
        else if (it->second != sql) out.different.push_back(name);
        else out.matching.push_back(name);
    }
    return out;
}

// The Database seen inside a transaction: bound to one leased connection.
class ConnectionDatabase final : public Database {
public:
    explicit ConnectionDatabase(Connection& c) : c_(c) {}

    wz::Result<Rows> query(std::string_view sql, const std::vector<Value>& params) override {
        Rows rows;
        auto status = c_.run(sql, params, &rows);
        if (!status.ok()) return status.error();
        return rows;
    }
    wz::Status execute(std::string_view sql, const std::vector<Value>& params) override {
        return c_.run(sql, params, nullptr);
    }
    wz::Result<std::int64_t> execute_changes(std::string_view sql, const std::vector<Value>& params) override {
        auto status = c_.run(sql, params, nullptr);
        if (!status.ok()) return status.error();
        // The count belongs to the connection and is replaced by its next INSERT, UPDATE or
        // DELETE, so it is read before the lease ends. Other statements leave the previous count
        // in place.
        return static_cast<std::int64_t>(sqlite3_changes64(c_.handle()));
    }
    wz::Status execute_script(std::string_view sql) override { return c_.exec(sql); }

    wz::Result<int> schema_version(std::string_view) override {
        Rows rows;
        if (auto status = c_.run("PRAGMA user_version", {}, &rows); !status.ok()) return status.error();
        return static_cast<int>(rows.front().get_int("user_version"));
    }
    wz::Status set_schema_version(std::string_view, int version) override {
        // A pragma takes no bound value; an int spliced in is no injection.
        return c_.exec("PRAGMA user_version = " + std::to_string(version));
    }
    wz::Result<SchemaComparison> compare_schema(const std::vector<std::string_view>& statements) override {
        return compare_schema_of(c_, statements);
    }

    wz::Status transaction(std::function<wz::Status(Database&)> body) override {
        const bool outer = c_.depth == 0;
        const std::string savepoint = "wz_sp_" + std::to_string(c_.depth);
        // Through the statement cache: group commit opens a savepoint per write.
        auto begun = c_.run(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepoint, {}, nullptr);
        if (!begun.ok()) return begun;
        ++c_.depth;
        wz::Status result = run_transaction_body(body, *this);
        --c_.depth;
        if (result.ok()) {
            auto done = c_.run(outer ? "COMMIT" : "RELEASE " + savepoint, {}, nullptr);
            if (done.ok()) return result;
            result = done;
        }
        if (outer) {
            (void)c_.run("ROLLBACK", {}, nullptr);
        } else {
            (void)c_.run("ROLLBACK TO " + savepoint, {}, nullptr);
            (void)c_.run("RELEASE " + savepoint, {}, nullptr);
        }
        return result;
    }

private:
    Connection& c_;
};

}  // namespace

struct SqliteDatabase::Pool {
    std::filesystem::path file;
    SqliteOptions options;
    ConnectionPool<Connection> connections;

    // The connection of transaction_unsynced (one committer uses it at a time).
    std::mutex unsynced_mutex;
    std::unique_ptr<Connection> unsynced;
    // Set when one of its commits wrote WAL frames: a batch that changed
    // nothing (a round of repeats) then costs no sync.
    std::atomic<bool> unsynced_frames{false};
    // The WAL as sync_commits() sees it (the name SQLite gives it, symbolic
    // links resolved); opened at its first call.
    std::filesystem::path wal_path;
    std::mutex wal_mutex;
    int wal_fd = -1;

    ~Pool() {
        if (wal_fd >= 0) ::close(wal_fd);
    }

    wz::Result<std::unique_ptr<Connection>> connect() {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string m = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close_v2(db);
            log_cause(m, "storage failure: " + file.string() + ": cannot open database: " + m);
            return wz::failure(file.string() + ": cannot open database: " + m);
        }
        auto c = std::make_unique<Connection>(db);
        sqlite3_busy_timeout(db, options.busy_timeout_ms);
        sqlite3_extended_result_codes(db, 1);
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA temp_store=MEMORY"}) {
            auto s = c->exec(pragma);
            if (!s.ok()) return wz::failure(file.string() + ": " + s.error().message);
        }
        auto s = c->exec(options.synchronous_full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        if (!s.ok()) return wz::failure(file.string() + ": " + s.error().message);
        return c;
    }

    wz::Result<std::unique_ptr<Connection>> lease() {
        return connections.lease([this] { return connect(); });
    }

    wz::Status sync_wal() {
        std::lock_guard lock(wal_mutex);
        const std::string wal = wal_path.string();
        if (wal_fd < 0) {
            wal_fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
            if (wal_fd < 0) return sync_failure(wal, "open");
            // The WAL may be new: its name must be on disk with its frames.
            std::filesystem::path dir = wal_path.has_parent_path() ? wal_path.parent_path() : ".";
            int dir_fd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
            if (dir_fd < 0) return sync_failure(dir.string(), "open");
            if (::fsync(dir_fd) != 0) {
                auto failed = sync_failure(dir.string(), "fsync");
                ::close(dir_fd);
                return failed;
            }
            ::close(dir_fd);
        }
        // Cleared first: frames of a commit after this point get the next sync.
        if (!unsynced_frames.exchange(false)) return wz::success();
        if (::fdatasync(wal_fd) != 0) return sync_failure(wal, "fdatasync");
        return wz::success();
    }

    static wz::Error sync_failure(const std::string& path, const char* call) {
        std::string m = path + ": " + call + " failed: " + std::strerror(errno);
        log_cause(m, "storage failure: " + m);
        return wz::failure(m);
    }

    void give_back(std::unique_ptr<Connection> c) { connections.give_back(std::move(c)); }
};

namespace {
// Runs fn on a leased connection and returns it to the pool afterwards.
template <typename Fn>
auto with_connection(SqliteDatabase::Pool& pool, Fn fn) -> decltype(fn(std::declval<ConnectionDatabase&>())) {
    auto leased = pool.lease();
    if (!leased.ok()) return leased.error();
    std::unique_ptr<Connection> c = std::move(leased.value());
    // db refers to the Connection object, not to the pointer c, and is not used again after the
    // connection is returned.
    ConnectionDatabase db(*c);
    auto result = fn(db);
    pool.give_back(std::move(c));
    return result;
}
}  // namespace

SqliteDatabase::SqliteDatabase(std::unique_ptr<Pool> pool) : pool_(std::move(pool)) {}
// Defined here because destroying the unique_ptr needs the complete Pool type, which the header
// only declares.
SqliteDatabase::~SqliteDatabase() = default;

wz::Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::open(const std::filesystem::path& file,
                                                                 SqliteOptions options) {
    if (options.max_connections == 0) options.max_connections = 1;
    auto pool = std::make_unique<Pool>();
    pool->file = file;
    pool->options = options;
    pool->connections.set_limit(options.max_connections);
    // Open one connection now, so a bad path or a locked file fails at start-up.
    auto first = pool->lease();
    if (!first.ok()) return first.error();
    pool->wal_path = sqlite3_filename_wal(sqlite3_db_filename(first.value()->handle(), "main"));
    pool->give_back(std::move(first.value()));
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(std::move(pool)));
}

wz::Result<Rows> SqliteDatabase::query(std::string_view sql, const std::vector<Value>& params) {
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.query(sql, params); });
}

wz::Status SqliteDatabase::execute(std::string_view sql, const std::vector<Value>& params) {
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.execute(sql, params); });
}

wz::Result<std::int64_t> SqliteDatabase::execute_changes(std::string_view sql, const std::vector<Value>& params) {
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.execute_changes(sql, params); });
}

wz::Status SqliteDatabase::execute_script(std::string_view sql) {
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.execute_script(sql); });
}

wz::Status SqliteDatabase::transaction(std::function<wz::Status(Database&)> body) {
    // One lease covers the whole body, which must work through the Database it receives. Calls on
    // this object from inside the body would lease another connection, outside the transaction,
    // and with max_connections at 1 would wait forever.
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.transaction(std::move(body)); });
}

wz::Status SqliteDatabase::transaction_unsynced(std::function<wz::Status(Database&)> body) {
    std::lock_guard lock(pool_->unsynced_mutex);
    if (!pool_->unsynced) {
        auto c = pool_->connect();
        if (!c.ok()) return c.error();
        if (auto s = c.value()->exec("PRAGMA synchronous=NORMAL"); !s.ok()) return s;
        // Runs after each commit that wrote frames, before its COMMIT returns.
        // It takes the place of SQLite's own hook, so it checkpoints as that did.
        sqlite3_wal_hook(
            c.value()->handle(),
            [](void* pool, sqlite3* db, const char* name, int frames) -> int {
                static_cast<Pool*>(pool)->unsynced_frames = true;
                if (frames >= kAutoCheckpointFrames)
                    (void)sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                return SQLITE_OK;
            },
            pool_.get());
        pool_->unsynced = std::move(c.value());
    }
    ConnectionDatabase db(*pool_->unsynced);
    return db.transaction(std::move(body));
}

wz::Status SqliteDatabase::sync_commits() { return pool_->sync_wal(); }

wz::Result<int> SqliteDatabase::schema_version(std::string_view schema) {
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.schema_version(schema); });
}

wz::Status SqliteDatabase::set_schema_version(std::string_view schema, int version) {
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.set_schema_version(schema, version); });
}

wz::Result<SchemaComparison> SqliteDatabase::compare_schema(const std::vector<std::string_view>& statements) {
    return with_connection(*pool_, [&](ConnectionDatabase& db) { return db.compare_schema(statements); });
}

}  // namespace wz::server
