#pragma once
// A throwaway PostgreSQL cluster for tests: initdb in a temporary directory,
// trust authentication, a unix socket in that directory and 127.0.0.1 on a
// free port, fsync on; stopped and removed when the object goes. As root
// (initdb refuses it) the cluster runs as `nobody`. Missing binaries are an
// error, not a skip: scripts/install-deps installs them.
#include <memory>
#include <string>

#include "common/result.h"

namespace wz::test {

class PostgresCluster {
public:
    static wz::Result<std::unique_ptr<PostgresCluster>> start();
    // One cluster per test binary, started on first use; an error when it cannot start.
    static wz::Result<PostgresCluster*> shared();
    ~PostgresCluster();

    // A new empty database; gives its URL.
    wz::Result<std::string> create_database();
    std::string url(const std::string& database) const;
    // Stops and starts the server on the same port, data kept: an outage.
    wz::Status stop_server();
    wz::Status start_server();

private:
    PostgresCluster() = default;
    std::string run_as_owner(const std::string& command) const;
    std::string bin_, dir_;
    int port_ = 0;
    bool as_nobody_ = false;
    int databases_ = 0;
};

}  // namespace wz::test
