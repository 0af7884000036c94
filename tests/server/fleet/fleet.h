#pragma once
// scripts/start-fleet as a child: a fresh data directory with the small test
// dictionary, configurations of cheap password hashing, short stages; the
// URLs of its "servers ready" line, the instances' process ids, and
// PostgreSQL stopped and started under the fleet's feet.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/server/support/https_client.h"

namespace wz::test {

class Fleet {
public:
    // Null, with a test failure, when it did not report ready in time.
    static std::unique_ptr<Fleet> start(int instances, const std::string& stages);
    ~Fleet();  // SIGTERM, and the script's exit awaited

    const std::string& legacy_url() const { return legacy_; }
    const std::string& royale_url() const { return royale_; }
    const std::string& ca() const { return ca_; }
    const std::filesystem::path& data_dir() const { return dir_; }
    // A client on a new connection: HAProxy gives each the next instance.
    std::unique_ptr<HttpsClient> legacy() const;
    std::unique_ptr<HttpsClient> royale() const;

    // The running instance `n` (1-based) of "legacy" or "royale"; 0 when none.
    pid_t instance_pid(const std::string& server, int n) const;
    // User and system CPU time the process used so far.
    static std::chrono::milliseconds cpu_time(pid_t pid);
    // What the script wrote on stderr.
    std::string messages() const;
    // Requests of instance `n` in its request log that contain `needle`.
    int logged_requests(const std::string& server, int n, const std::string& needle) const;

    // SIGTERM to the script; its exit code, and whether any process still runs in the data directory.
    int stop();
    bool anything_left() const;

    bool stop_postgres() const;
    bool start_postgres() const;
    bool script_running() const;

private:
    Fleet() = default;
    std::filesystem::path root_, dir_;
    std::string legacy_, royale_, ca_;
    pid_t pid_ = -1;
};

}  // namespace wz::test
