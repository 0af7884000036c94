/*
 * Brings one schema up to the last migration in a single transaction. The list's numbering is
 * checked before the database is touched; then the stored version decides where to start, and a
 * stored 0 is settled by comparing the existing objects with what version 1 builds. The remaining
 * steps run in order and the new version is written last, so steps and version commit or roll back
 * together.
 */
#include "server/core/storage/migrations.h"

#include <string>

namespace wz::server {
namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// The version an un-versioned file is at: 1 when it holds version 1 as
// built, 0 when it holds none of it, a refusal for anything in between.
wz::Result<int> unversioned_level(Database& tx, std::string_view schema, const Migration& first) {
    auto found = tx.compare_schema(first.statements);
    if (!found.ok()) return found.error();
    const SchemaComparison& c = found.value();
    // Tested first on purpose: if version 1 builds no objects, all three lists are empty and the
    // answer is 1.
    if (c.missing.empty() && c.different.empty()) return 1;
    if (c.matching.empty() && c.different.empty()) return 0;
    std::vector<std::string> problems;
    for (const auto& name : c.missing) problems.push_back(name + " is missing");
    for (const auto& name : c.different) problems.push_back(name + " differs");
    return wz::failure(std::string(schema) + ": the file has no schema version and is not version 1 (" +
                       joined(problems) + "); refusing to change it");
}

}  // namespace

wz::Status migrate(Database& db, std::string_view schema, const std::vector<Migration>& migrations) {
    for (std::size_t i = 0; i < migrations.size(); ++i) {
        // A gap or a repeat would skip or rerun a step on some files.
        if (migrations[i].version != static_cast<int>(i) + 1)
            return wz::failure(std::string(schema) + ": migration " + std::to_string(i + 1) + " is numbered " +
                               std::to_string(migrations[i].version) + "; number them 1, 2, 3 … in order");
    }
    const int latest = static_cast<int>(migrations.size());
    // The engine may run this body again after a conflict, so everything it changes is local to
    // it.
    return db.transaction([&](Database& tx) -> wz::Status {
        auto stored = tx.schema_version(schema);
        if (!stored.ok()) return stored.error();
        int version = stored.value();
        if (version > latest)
            return wz::failure(std::string(schema) + ": the file is at version " + std::to_string(version) +
                               ", newer than this program knows (" + std::to_string(latest) +
                               "); refusing to touch it");
        // The check on latest keeps front() off an empty list.
        if (version == 0 && latest > 0) {
            auto level = unversioned_level(tx, schema, migrations.front());
            if (!level.ok()) return level.error();
            version = level.value();
        }
        // Version v sits at index v - 1. With 3 migrations, a file recognised as version 1 runs 2
        // and 3; a new one runs all three.
        for (int v = version + 1; v <= latest; ++v) {
            const Migration& m = migrations[static_cast<std::size_t>(v - 1)];
            for (std::string_view sql : m.statements) {
                auto done = tx.execute(sql);
                if (!done.ok())
                    return wz::failure(std::string(schema) + ": migration to version " + std::to_string(v) + " (" +
                                       std::string(m.description) + ") failed, the file is unchanged: " +
                                       done.error().message);
            }
        }
        // Both comparisons are needed: a file just recognised as version 1 of 1 has nothing to
        // run, but its stored version is still 0 and must be written. The loop leaves version
        // alone, so after any step it is below latest and the write happens.
        if (version == stored.value() && version == latest) return wz::success();
        return tx.set_schema_version(schema, latest);
    });
}

}  // namespace wz::server
