#pragma once
// Whether storage accepts a write right now: a read-only file, a full disk or
// a lost server all fail it, where a read would still pass.
#include "common/result.h"
#include "server/core/storage/database.h"

namespace wz::server {

// Commits one change to a one-row table of its own (created when missing).
wz::Status probe_write(Database& db);

}  // namespace wz::server
