#pragma once
// Versioned schemas. A store lists its migrations in order, as plain data, so
// every engine applies the same steps; the database keeps the version of the
// last one applied (SQLite: PRAGMA user_version; PostgreSQL: a row per
// schema name in wz_schema_version).
//
// migrate() runs at start-up: every missing migration, in one transaction,
// so a failure leaves the data as it was and the server refuses to start.
// Version 1 is the schema as first shipped, before there were versions: a
// file with no version whose tables and indexes are exactly what version 1
// builds is taken as version 1; a file with no version and none of them is
// new. A version newer than the list knows is refused without a change.
// No PostgreSQL database predates versions: there, no version means empty,
// and one holding any object of version 1 without a version is refused.
//
// Later changes are new entries at the end; an entry once shipped is never
// edited, or files that already ran it would differ from new ones.
#include <string_view>
#include <vector>

#include "common/result.h"
#include "server/core/storage/database.h"

namespace wz::server {

struct Migration {
    int version = 0;               // 1, 2, 3 … in order
    std::string_view description;  // shown when it fails
    std::vector<std::string_view> statements;
};

// Brings `db` to the last version of `migrations`. `schema` names it in the
// messages ("legacy schema").
wz::Status migrate(Database& db, std::string_view schema, const std::vector<Migration>& migrations);

}  // namespace wz::server
