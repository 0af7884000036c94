#pragma once
// The HTTPS listener: one io_context per thread, each with its own acceptor on
// the shared port (SO_REUSEPORT), TLS 1.2+ only, HTTP/1.1 keep-alive. Limits
// are checked before each read; malformed input answers 4xx and closes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/result.h"
#include "server/core/http/router.h"
#include "server/core/metrics.h"
#include "server/core/request_log.h"

namespace wz::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0 = pick a free port
    unsigned threads = 0;    // 0 = one per CPU the process may use
    std::filesystem::path certificate_file;  // PEM chain
    std::filesystem::path private_key_file;  // PEM
    std::size_t body_limit = 1 << 20;        // default; routes may set their own
    std::size_t header_limit = 16 * 1024;    // whole header block → 431 beyond
    std::chrono::milliseconds read_timeout{15000};  // per request, header + body, from its first byte
    std::chrono::milliseconds idle_timeout{60000};  // between keep-alive requests
    std::chrono::milliseconds handshake_timeout{10000};
    std::chrono::milliseconds handler_timeout{30000};  // no Reply by then → 503
    // Every connection starts with a load balancer's PROXY header, which names
    // the client whose address the requests then carry; one without is closed.
    bool proxy_header = false;
    RequestLog* request_log = nullptr;  // null: requests are not logged; must outlive the server
};

class HttpServer {
public:
    // Binds and starts serving at once; the router and metrics must outlive it.
    static wz::Result<std::unique_ptr<HttpServer>> start(const ServerOptions& options, const Router& router,
                                                         Metrics& metrics);
    ~HttpServer();  // stop() + wait()

    std::uint16_t port() const;
    const std::string& host() const;
    // Stops accepting, lets requests in flight finish (bounded), then ends the threads.
    void stop();
    void wait();

    struct Impl;

private:
    explicit HttpServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace wz::server
