#pragma once
// Subjects whose signed tokens are void. The server that issues the tokens
// adds one when its account is deleted; every server that verifies them reads
// the list. It is a small database file in the data directory they share, so
// a deletion outlives restarts and reaches every instance. A reader keeps the
// list in memory, takes in what is new with refresh() (every second or so) and
// answers revoked() from memory without a lock.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "server/core/storage/sqlite_database.h"

namespace wz::server {

class RevocationList {
public:
    static wz::Result<std::unique_ptr<RevocationList>> open(const std::filesystem::path& file);

    // Voids the subject's tokens issued at or before at_seconds, on the
    // issuer's clock (the one its "iat" comes from). Durable once it returns.
    wz::Status revoke(const std::string& subject, std::int64_t at_seconds);
    // Drops stored revocations made before before_seconds; the issuer calls
    // it once no token they void can still be valid.
    wz::Status prune(std::int64_t before_seconds);

    // Takes in what any process revoked since the last call, and forgets
    // revocations made before forget_before_seconds. Gives the subjects new
    // to this reader.
    wz::Result<std::vector<std::string>> refresh(std::int64_t forget_before_seconds);
    bool revoked(const std::string& subject, std::int64_t issued_at_seconds) const;

private:
    using Moments = std::unordered_map<std::string, std::int64_t>;  // subject → revoked at
    explicit RevocationList(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}

    std::unique_ptr<SqliteDatabase> db_;
    std::mutex refresh_mutex_;
    std::int64_t seen_seq_ = 0;
    std::atomic<std::shared_ptr<const Moments>> moments_{std::make_shared<const Moments>()};
};

}  // namespace wz::server
