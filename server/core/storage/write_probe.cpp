#include "server/core/storage/write_probe.h"

namespace wz::server {

wz::Status probe_write(Database& db) {
    return db.transaction([](Database& tx) -> wz::Status {
        auto created = tx.execute("CREATE TABLE IF NOT EXISTS storage_probe (id INTEGER PRIMARY KEY, writes BIGINT NOT NULL)");
        if (!created.ok()) return created;
        // A changing value, so no engine can skip the write as a no-op.
        return tx.execute(
            "INSERT INTO storage_probe (id, writes) VALUES (1, 1) "
            "ON CONFLICT (id) DO UPDATE SET writes = storage_probe.writes + 1");
    });
}

}  // namespace wz::server
