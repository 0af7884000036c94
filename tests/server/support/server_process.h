#pragma once
// A server program under test: started with --config, --data-dir and
// --listen 127.0.0.1:0; start() returns once it printed "listening on
// https://HOST:PORT". SIGTERM on destruction. kill() + restart() re-run it on
// the same data directory (a new port: read base_url() again). The child is
// killed if the thread that started it ends, so start servers from the test's
// main thread (SetUp/SetUpTestSuite), not from a short-lived helper thread.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::test {

struct ServerProcessOptions {
    std::filesystem::path binary;       // from a compile definition ($<TARGET_FILE:…>)
    std::filesystem::path config_file;  // e.g. WZ_SOURCE_DIR "/config/legacy.json"
    std::filesystem::path data_dir;
    std::vector<std::string> extra_args;  // e.g. {"--stages", "3,1,1"}
    std::chrono::milliseconds start_timeout{30000};
    // Run without the capability that lets root write to any file, so a
    // read-only file is read-only to the program even when tests run as root.
    bool honour_file_modes = false;
};

// A loopback port that was free a moment ago, for a program that must know
// its own address before it listens (0 when none could be had).
std::uint16_t free_loopback_port();

class ServerProcess {
public:
    static wz::Result<std::unique_ptr<ServerProcess>> start(ServerProcessOptions options);
    ~ServerProcess();  // terminate()

    std::uint16_t port() const { return port_; }
    std::string base_url() const;  // "https://127.0.0.1:PORT"
    pid_t pid() const { return pid_; }
    bool running();
    // SIGTERM and wait; the exit code (128 + signal when killed by one).
    int terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(10000));
    void kill();  // SIGKILL and reap: a crash, nothing flushed
    wz::Status restart();
    // Takes effect at the next restart().
    void set_honour_file_modes(bool on) { options_.honour_file_modes = on; }
    // Everything the program wrote so far (stdout and stderr).
    std::string output() const;
    // The lines of output() that contain `needle`.
    std::vector<std::string> output_lines_with(std::string_view needle) const;
    const std::filesystem::path& log_file() const { return log_file_; }

private:
    explicit ServerProcess(ServerProcessOptions options) : options_(std::move(options)) {}
    wz::Status launch();

    ServerProcessOptions options_;
    std::filesystem::path log_file_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace wz::test
