// PostgreSQL connections behind the Database interface.
//
// Values go as text in the protocol, typed by the placeholder's type: an
// integer as int8, a real as float8, text and NULL as "unknown" so the server
// takes the column's type (the same SQL text bound with other kinds of
// values is prepared again under its own name). Results come back by column
// type: integers (and booleans as 0/1) as integers, float4/float8 and
// fractional numerics as reals (SUM of a bigint is a numeric), the rest as
// text.
//
// The version of each store's schema is a row of wz_schema_version keyed by
// the store's schema name, since stores may share one database. Reading it
// takes a transaction-scoped advisory lock, so instances that start together
// migrate one after the other: the later ones find the work done.
#include "server/core/storage/postgres_database.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/core/log.h"
#include "server/core/storage/connection_pool.h"

namespace wz::server {
namespace {

constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kBool = 16, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;
constexpr std::size_t kMaxPrepared = 256;

// libpq's messages span lines; a log line must not.
std::string one_line(std::string_view text) {
    std::string out;
    for (char c : text) {
        bool space = c == '\n' || c == '\t' || c == ' ';
        if (!space) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// "?" to $1..$n outside quoted text, identifiers and comments.
std::string numbered_placeholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            std::size_t end = sql.find(c, i + 1);
            if (end == std::string_view::npos) end = sql.size() - 1;
            out.append(sql.substr(i, end - i + 1));
            i = end;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            std::size_t end = sql.find('\n', i);
            if (end == std::string_view::npos) end = sql.size() - 1;
            out.append(sql.substr(i, end - i + 1));
            i = end;
        } else if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

Value value_of(const PGresult* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return nullptr;
    const char* text = PQgetvalue(res, row, col);
    switch (PQftype(res, col)) {
        case kInt2: case kInt4: case kInt8: return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
        case kBool: return static_cast<std::int64_t>(text[0] == 't' ? 1 : 0);
        case kFloat4: case kFloat8: return std::strtod(text, nullptr);
        case kNumeric: {
            std::string_view digits(text);
            if (digits.find_first_not_of("-0123456789") == std::string_view::npos)
                return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
            return std::strtod(text, nullptr);
        }
        default: return std::string(text, static_cast<std::size_t>(PQgetlength(res, row, col)));
    }
}

struct PgResult {
    PGresult* res = nullptr;
    ~PgResult() { PQclear(res); }
};

class Connection {
public:
    explicit Connection(PGconn* conn) : conn_(conn) {}
    ~Connection() { PQfinish(conn_); }

    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }
    int depth = 0;  // open transaction + savepoints
    // Set by a conflict or a dropped connection, even one a body went on
    // after; cleared before each attempt. A transaction that saw one is not
    // committed but run again.
    bool retry_wanted = false;

    // Runs one statement; collects rows when `rows` is given, the row count when `changes` is.
    wz::Status run(std::string_view sql, const std::vector<Value>& params, Rows* rows, std::int64_t* changes) {
        std::string signature;
        for (const Value& v : params)
            signature += std::holds_alternative<std::int64_t>(v) ? 'i' : std::holds_alternative<double>(v) ? 'd' : 'u';
        std::string key(sql);
        key += '\0';
        key += signature;
        auto it = prepared_.find(key);
        if (it == prepared_.end()) {
            if (prepared_.size() >= kMaxPrepared) {
                // Callers that build SQL text on the fly must not grow the server's cache without bound.
                PgResult gone{PQexec(conn_, "DEALLOCATE ALL")};
                if (auto s = check(gone.res, "DEALLOCATE ALL"); !s.ok()) return s;
                prepared_.clear();
            }
            std::string name = "wz" + std::to_string(++names_);
            std::vector<Oid> types;
            for (char k : signature) types.push_back(k == 'i' ? kInt8 : k == 'd' ? kFloat8 : 0);
            PgResult made{PQprepare(conn_, name.c_str(), numbered_placeholders(sql).c_str(), static_cast<int>(types.size()),
                                  types.data())};
            if (auto s = check(made.res, sql); !s.ok()) return s;
            it = prepared_.emplace(std::move(key), std::move(name)).first;
        }
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (auto* n = std::get_if<std::int64_t>(&params[i])) texts[i] = std::to_string(*n);
            else if (auto* d = std::get_if<double>(&params[i])) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.17g", *d);
                texts[i] = buf;
            } else if (auto* s = std::get_if<std::string>(&params[i])) texts[i] = *s;
            else continue;
            values[i] = texts[i].c_str();
        }
        PgResult done{PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()), values.data(), nullptr,
                                   nullptr, 0)};
        if (auto s = check(done.res, sql); !s.ok()) return s;
        if (rows) {
            std::vector<std::string> names;
            const int columns = PQnfields(done.res);
            for (int c = 0; c < columns; ++c) names.emplace_back(PQfname(done.res, c));
            *rows = Rows(std::move(names));
            const int count = PQntuples(done.res);
            for (int r = 0; r < count; ++r) {
                std::vector<Value> row;
                row.reserve(static_cast<std::size_t>(columns));
                for (int c = 0; c < columns; ++c) row.push_back(value_of(done.res, r, c));
                rows->add(std::move(row));
            }
        }
        if (changes) *changes = std::strtoll(PQcmdTuples(done.res), nullptr, 10);
        return wz::success();
    }

    // Several statements without parameters, in one round trip.
    wz::Status exec(std::string_view sql) {
        PgResult done{PQexec(conn_, std::string(sql).c_str())};
        return check(done.res, sql);
    }

    // COMMIT of a transaction a failed statement aborted succeeds, as a
    // rollback: that is a failure here.
    wz::Status commit() {
        PgResult done{PQexec(conn_, "COMMIT")};
        if (auto s = check(done.res, "COMMIT"); !s.ok()) return s;
        if (std::string_view(PQcmdStatus(done.res)) != "COMMIT")
            return wz::failure("postgres: the transaction was rolled back: one of its statements failed");
        return wz::success();
    }

private:
    wz::Status check(const PGresult* res, std::string_view sql) {
        ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return wz::success();
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        std::string code = state ? state : "";
        const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string cause = one_line(primary ? primary : PQerrorMessage(conn_));
        if (broken() || code == "40001" || code == "40P01") retry_wanted = true;
        wz::Error e{"postgres: " + cause + (code.empty() ? "" : " [" + code + "]") + " (in: " + sql_for_messages(sql) + ")"};
        // Constraint refusals (class 23) are expected by callers; the rest is why a request gets 503.
        if (code.rfind("23", 0) != 0) log_cause(cause, "storage failure: " + e.message);
        return e;
    }

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    PGconn* conn_;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> prepared_;
    std::uint64_t names_ = 0;
};

// The Database seen inside a transaction: bound to one leased connection.
class ConnectionDatabase final : public Database {
public:
    explicit ConnectionDatabase(Connection& c) : c_(c) {}

    wz::Result<Rows> query(std::string_view sql, const std::vector<Value>& params) override {
        Rows rows;
        auto status = c_.run(sql, params, &rows, nullptr);
        if (!status.ok()) return status.error();
        return rows;
    }
    wz::Status execute(std::string_view sql, const std::vector<Value>& params) override {
        return c_.run(sql, params, nullptr, nullptr);
    }
    wz::Result<std::int64_t> execute_changes(std::string_view sql, const std::vector<Value>& params) override {
        std::int64_t changes = 0;
        auto status = c_.run(sql, params, nullptr, &changes);
        if (!status.ok()) return status.error();
        return changes;
    }
    wz::Status execute_script(std::string_view sql) override { return c_.exec(sql); }

    wz::Status lock_until_commit(std::string_view name) override {
        return execute("SELECT pg_advisory_xact_lock(hashtextextended(?, 0)) AS locked", {std::string(name)});
    }

    wz::Result<int> schema_version(std::string_view schema) override {
        // Held to the end of the transaction: migrations of one database run one at a time.
        if (auto s = execute("SELECT pg_advisory_xact_lock(7726148901) AS locked", {}); !s.ok()) return s.error();
        if (auto s = execute("CREATE TABLE IF NOT EXISTS wz_schema_version ("
                             "schema TEXT PRIMARY KEY, version INTEGER NOT NULL)", {});
            !s.ok())
            return s.error();
        auto rows = query("SELECT version FROM wz_schema_version WHERE schema = ?", {std::string(schema)});
        if (!rows.ok()) return rows.error();
        return rows->empty() ? 0 : static_cast<int>(rows->front().get_int("version"));
    }
    wz::Status set_schema_version(std::string_view schema, int version) override {
        if (auto s = schema_version(schema); !s.ok()) return s.error();
        return execute("INSERT INTO wz_schema_version (schema, version) VALUES (?, ?) "
                       "ON CONFLICT (schema) DO UPDATE SET version = excluded.version",
                       {std::string(schema), static_cast<std::int64_t>(version)});
    }

    // No PostgreSQL database predates schema versions, so there is no
    // version 1 to recognise: the objects the statements build are built in
    // a scratch schema that is rolled back, and each one already here under
    // its name is reported as different (a database without a version must
    // hold none of them).
    wz::Result<SchemaComparison> compare_schema(const std::vector<std::string_view>& statements) override {
        std::vector<std::string> built;
        bool listed = false;
        auto scratch = transaction([&](Database& tx) -> wz::Status {
            if (auto s = tx.execute_script("CREATE SCHEMA wz_scratch; SET LOCAL search_path = wz_scratch"); !s.ok())
                return s;
            for (std::string_view sql : statements)
                if (auto s = tx.execute(sql, {}); !s.ok()) return s;
            auto rows = tx.query(kObjectsSql, {std::string("wz_scratch")});
            if (!rows.ok()) return rows.error();
            for (const Row& r : rows.value()) built.push_back(r.get_string("object"));
            listed = true;
            return wz::failure("scratch schema rolled back");
        });
        if (!listed) return scratch.error();
        auto present = query("SELECT current_schema() AS name", {});
        if (!present.ok()) return present.error();
        auto rows = query(kObjectsSql, {present->front().get_string("name")});
        if (!rows.ok()) return rows.error();
        std::set<std::string> here;
        for (const Row& r : rows.value()) here.insert(r.get_string("object"));
        SchemaComparison out;
        for (auto& name : built) (here.count(name) ? out.different : out.missing).push_back(std::move(name));
        return out;
    }

    wz::Status transaction(std::function<wz::Status(Database&)> body) override {
        const bool outer = c_.depth == 0;
        const std::string savepoint = "wz_sp_" + std::to_string(c_.depth);
        auto begun = c_.run(outer ? "BEGIN" : "SAVEPOINT " + savepoint, {}, nullptr, nullptr);
        if (!begun.ok()) return begun;
        ++c_.depth;
        wz::Status result = run_transaction_body(body, *this);
        --c_.depth;
        if (result.ok() && !(outer && c_.retry_wanted)) {
            auto done = outer ? c_.commit() : c_.run("RELEASE " + savepoint, {}, nullptr, nullptr);
            if (done.ok()) return result;
            result = done;
        } else if (result.ok()) {
            result = wz::failure("postgres: a statement of the transaction lost a conflict or its connection");
        }
        if (c_.broken()) return result;
        if (outer) {
            (void)c_.run("ROLLBACK", {}, nullptr, nullptr);
        } else {
            (void)c_.run("ROLLBACK TO " + savepoint, {}, nullptr, nullptr);
            (void)c_.run("RELEASE " + savepoint, {}, nullptr, nullptr);
        }
        return result;
    }

private:
    static constexpr std::string_view kObjectsSql =
        "SELECT CASE c.relkind WHEN 'i' THEN 'index ' ELSE 'table ' END || c.relname AS object "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = ? AND c.relkind IN ('r', 'p', 'i')";
    Connection& c_;
};

}  // namespace

struct PostgresDatabase::Pool {
    PostgresOptions options;
    ConnectionPool<Connection> connections;

    wz::Result<std::unique_ptr<Connection>> connect() {
        const char* keys[] = {"dbname", "connect_timeout", nullptr};
        const char* values[] = {options.url.c_str(), "5", nullptr};
        PGconn* conn = PQconnectdbParams(keys, values, 1);
        if (!conn || PQstatus(conn) != CONNECTION_OK) {
            std::string m = one_line(conn ? PQerrorMessage(conn) : "out of memory");
            PQfinish(conn);
            // libpq's message names host and port, never the password.
            std::string e = "cannot connect to PostgreSQL at " + describe(options.url) + ": " + m;
            log_cause("postgres connect", "storage failure: " + e);
            return wz::failure(e);
        }
        auto c = std::make_unique<Connection>(conn);
        // Quiet the server's notices ("relation already exists, skipping") on stderr.
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        return c;
    }

    wz::Result<std::unique_ptr<Connection>> lease() {
        return connections.lease([this] { return connect(); });
    }

    void give_back(std::unique_ptr<Connection> c) {
        if (c->broken()) return connections.discard(std::move(c));
        connections.give_back(std::move(c));
    }

    // Runs fn on a leased connection, again on another while it fails for a
    // reason a retry can cure: a conflict, a dropped connection, or no
    // connection to be had.
    template <typename Fn>
    auto with_retries(Fn fn) -> decltype(fn(std::declval<ConnectionDatabase&>())) {
        std::chrono::milliseconds pause = options.first_backoff;
        for (int attempt = 1;; ++attempt) {
            auto leased = lease();
            bool again = !leased.ok();
            if (leased.ok()) {
                std::unique_ptr<Connection> c = std::move(leased.value());
                ConnectionDatabase db(*c);
                c->retry_wanted = false;
                auto result = fn(db);
                again = !result.ok() && (c->retry_wanted || c->broken());
                give_back(std::move(c));
                if (!again || attempt >= options.max_attempts) return result;
            } else if (attempt >= options.max_attempts) {
                return leased.error();
            }
            std::this_thread::sleep_for(pause);
            pause *= 4;
        }
    }
};

PostgresDatabase::PostgresDatabase(std::unique_ptr<Pool> pool) : pool_(std::move(pool)) {}
PostgresDatabase::~PostgresDatabase() = default;

wz::Result<std::unique_ptr<PostgresDatabase>> PostgresDatabase::open(PostgresOptions options) {
    if (options.max_connections == 0) options.max_connections = 1;
    if (options.max_attempts < 1) options.max_attempts = 1;
    auto pool = std::make_unique<Pool>();
    pool->options = std::move(options);
    pool->connections.set_limit(pool->options.max_connections);
    auto first = pool->lease();
    if (!first.ok()) return first.error();
    pool->give_back(std::move(first.value()));
    return std::unique_ptr<PostgresDatabase>(new PostgresDatabase(std::move(pool)));
}

std::string PostgresDatabase::describe(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(url.c_str(), &error);
    if (!parsed) {
        PQfreemem(error);
        return "(an unreadable URL)";
    }
    std::string host = "localhost", port = "5432", dbname;
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (!o->val) continue;
        std::string_view k = o->keyword;
        if (k == "host" || (k == "hostaddr" && host == "localhost")) host = o->val;
        else if (k == "port") port = o->val;
        else if (k == "dbname") dbname = o->val;
    }
    PQconninfoFree(parsed);
    return host + ":" + port + "/" + dbname;
}

wz::Result<Rows> PostgresDatabase::query(std::string_view sql, const std::vector<Value>& params) {
    return pool_->with_retries([&](ConnectionDatabase& db) { return db.query(sql, params); });
}

wz::Status PostgresDatabase::execute(std::string_view sql, const std::vector<Value>& params) {
    return pool_->with_retries([&](ConnectionDatabase& db) { return db.execute(sql, params); });
}

wz::Result<std::int64_t> PostgresDatabase::execute_changes(std::string_view sql, const std::vector<Value>& params) {
    return pool_->with_retries([&](ConnectionDatabase& db) { return db.execute_changes(sql, params); });
}

wz::Status PostgresDatabase::execute_script(std::string_view sql) {
    return pool_->with_retries([&](ConnectionDatabase& db) { return db.execute_script(sql); });
}

wz::Status PostgresDatabase::transaction(std::function<wz::Status(Database&)> body) {
    return pool_->with_retries([&](ConnectionDatabase& db) { return db.transaction(body); });
}

wz::Result<int> PostgresDatabase::schema_version(std::string_view schema) {
    return pool_->with_retries([&](ConnectionDatabase& db) -> wz::Result<int> {
        wz::Result<int> version = 0;
        auto done = db.transaction([&](Database& tx) -> wz::Status {
            version = tx.schema_version(schema);
            return version.ok() ? wz::success() : version.error();
        });
        if (!done.ok()) return done.error();
        return version;
    });
}

wz::Status PostgresDatabase::set_schema_version(std::string_view schema, int version) {
    return transaction([&](Database& tx) { return tx.set_schema_version(schema, version); });
}

wz::Result<SchemaComparison> PostgresDatabase::compare_schema(const std::vector<std::string_view>& statements) {
    return pool_->with_retries([&](ConnectionDatabase& db) { return db.compare_schema(statements); });
}

}  // namespace wz::server
