/*
 * Stores revocations as numbered rows in SQLite and answers lookups from an in-memory map.
 * revoke() and prune() touch only the database; refresh() carries new rows into the map, so
 * revoked() sees a revocation only after the next refresh(). The map is never changed in place:
 * refresh() builds a copy and swaps the pointer, so a concurrent revoked() keeps reading the map
 * it loaded.
 */
#include "server/core/auth/revocations.h"

#include <algorithm>

namespace wz::server {

// seq orders the rows as they were committed, so a reader asks only for
// what follows the last row it saw.
wz::Result<std::unique_ptr<RevocationList>> RevocationList::open(const std::filesystem::path& file) {
    auto db = SqliteDatabase::open(file);
    if (!db) return db.error();
    auto schema = db.value()->execute_script(R"sql(
CREATE TABLE IF NOT EXISTS revoked_subjects (
    seq BIGINT PRIMARY KEY,
    subject TEXT NOT NULL,
    revoked_at BIGINT NOT NULL
);
)sql");
    if (!schema) return schema.error();
    return std::unique_ptr<RevocationList>(new RevocationList(std::move(db.value())));
}

wz::Status RevocationList::revoke(const std::string& subject, std::int64_t at_seconds) {
    // Writers are serialised by the transaction, so MAX(seq) + 1 is never taken twice.
    return db_->transaction([&](Database& db) {
        // On an empty table MAX(seq) is NULL, so COALESCE makes the first row number 1.
        return db.execute(
            "INSERT INTO revoked_subjects (seq, subject, revoked_at) "
            "SELECT COALESCE(MAX(seq), 0) + 1, ?, ? FROM revoked_subjects",
            {subject, at_seconds});
    });
}

wz::Status RevocationList::prune(std::int64_t before_seconds) {
    // The newest row stays, so seq never starts over below what readers saw.
    return db_->execute(
        "DELETE FROM revoked_subjects WHERE revoked_at < ? AND seq < (SELECT MAX(seq) FROM revoked_subjects)",
        {before_seconds});
}

wz::Result<std::vector<std::string>> RevocationList::refresh(std::int64_t forget_before_seconds) {
    std::lock_guard lock(refresh_mutex_);
    auto rows = db_->query("SELECT seq, subject, revoked_at FROM revoked_subjects WHERE seq > ? ORDER BY seq",
                           {seen_seq_});
    if (!rows) return rows.error();
    auto current = moments_.load();
    // Old entries must go even when no new row arrived, so this alone is enough to build a new
    // map.
    bool stale = std::any_of(current->begin(), current->end(),
                             [&](const auto& kv) { return kv.second < forget_before_seconds; });
    std::vector<std::string> fresh;
    if (rows->empty() && !stale) return fresh;
    auto next = std::make_shared<Moments>(*current);
    std::erase_if(*next, [&](const auto& kv) { return kv.second < forget_before_seconds; });
    for (const auto& row : *rows) {
        // Advances before the age check, so a row too old to keep is not read again next time.
        seen_seq_ = row.get_int("seq");
        std::int64_t at = row.get_int("revoked_at");
        if (at < forget_before_seconds) continue;
        std::string subject = row.get_string("subject");
        auto [it, added] = next->try_emplace(subject, at);
        // A subject revoked again while still in the map is not reported as new; only its moment
        // moves forward, never back.
        if (added) fresh.push_back(subject);
        else it->second = std::max(it->second, at);
    }
    moments_.store(std::move(next));
    return fresh;
}

bool RevocationList::revoked(const std::string& subject, std::int64_t issued_at_seconds) const {
    auto moments = moments_.load();
    auto it = moments->find(subject);
    // Inclusive: with a revocation at 100, a token issued at 100 is void and one issued at 101 is
    // not.
    return it != moments->end() && issued_at_seconds <= it->second;
}

}  // namespace wz::server
