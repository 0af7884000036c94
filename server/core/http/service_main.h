#pragma once
// The shared main() of every server program:
//   prog --config F --data-dir D --listen HOST:PORT [--threads N] [--stages G,A,R]
// loads the JSON config, serves HTTPS with D/tls/server.pem + D/tls/server-key.pem,
// adds GET /healthz and GET /metrics, prints "listening on https://HOST:PORT"
// (flushed) once connections are accepted, and runs until SIGTERM/SIGINT.
// Bad options or settings: message naming the file and key on stderr, exit 2.
//
// Settings read here (all optional): http.threads, http.body_limit_bytes,
// http.header_limit_bytes, http.read_timeout_ms, http.idle_timeout_ms, http.handshake_timeout_ms,
// http.handler_timeout_ms, http.log_requests, http.request_log_file, http.request_log_max_bytes, http.request_log_keep,
// http.request_log_buffer_bytes, health.interval_ms. Request lines go to their own rotated file
// (D/logs/<name>-requests.log by default); lifecycle and error lines stay on stderr.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "server/core/config.h"
#include "server/core/http/router.h"
#include "server/core/http/server.h"
#include "server/core/metrics.h"

namespace wz::server {

struct StageSeconds {
    std::int64_t game = 0, answers = 0, results = 0;
};

struct ServiceContext {
    Config& config;
    std::filesystem::path data_dir;
    Metrics& metrics;
    // From --stages G,A,R (whole seconds, each > 0); overrides the config's stage lengths.
    std::optional<StageSeconds> stages;

    // Runs fn every period on one background thread (gauges, clean-ups) until stop.
    std::function<void(std::chrono::milliseconds period, std::function<void()> fn)> every;
    // Called once at shutdown, after the listener stopped and before setup's
    // objects go away (flush committers here). Last registered runs first.
    std::function<void(std::function<void()>)> at_stop;
    // A check GET /healthz reports on (HealthChecks::add); the check must
    // stay valid until the program ends.
    std::function<void(std::string name, std::function<wz::Status()> check)> add_health_check;
    // How long a handler may take before its request is answered 503 for it;
    // work still queued after that is wasted.
    std::chrono::milliseconds handler_timeout = ServerOptions{}.handler_timeout;

    // A path from the config resolved against data_dir (absolute paths stay).
    std::filesystem::path in_data_dir(const std::filesystem::path& relative) const;
};

struct ServiceDefinition {
    std::string name;            // "wyrazomat-legacy": log prefix, usage text
    std::string default_listen;  // "127.0.0.1:8441"
    bool accepts_stages = false; // whether --stages is allowed
    std::function<wz::Status(ServiceContext&, Router&)> setup;
};

int run_service(int argc, char** argv, ServiceDefinition definition);

// Parsed command line, exposed for tests.
struct ServiceOptions {
    std::filesystem::path config_file;
    std::filesystem::path data_dir;
    std::string host;
    std::uint16_t port = 0;
    std::optional<unsigned> threads;
    std::optional<StageSeconds> stages;
};
wz::Result<ServiceOptions> parse_service_options(int argc, char** argv, const ServiceDefinition& definition);
// "127.0.0.1:8441", "[::1]:0", "localhost:8443"
wz::Result<std::pair<std::string, std::uint16_t>> parse_listen(std::string_view text);
wz::Result<StageSeconds> parse_stages(std::string_view text);

}  // namespace wz::server
