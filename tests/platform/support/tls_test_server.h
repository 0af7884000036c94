#pragma once
// A small HTTPS/1.1 server on 127.0.0.1 for client tests: one thread accepts,
// one thread per connection answers from a handler and closes. A reply can
// hang (read the request, never answer) to exercise timeouts.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/result.h"

namespace wz::test {

struct TestCerts {
    std::string dir;
    std::string ca_file;        // signs server and wrong_host
    std::string other_ca_file;  // signs nothing served
    std::string server_cert, server_key;
    std::string wrong_host_cert, wrong_host_key;
};

// Runs make-test-certs.sh into dir.
wz::Result<TestCerts> make_test_certs(const std::string& dir);

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
int unused_loopback_port();

class TlsTestServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Seen {
        std::string method, target, body;
        Headers headers;
    };
    struct Reply {
        int status = 200;
        std::string body;
        Headers headers;
        bool hang = false;
    };
    using Handler = std::function<Reply(const Seen&)>;

    TlsTestServer(const std::string& cert_file, const std::string& key_file, Handler handler);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool ok() const { return listen_fd_ >= 0 && ctx_ != nullptr; }
    int port() const { return port_; }
    std::string url(const std::string& target) const;
    std::vector<Seen> seen() const;  // requests fully read, in order

private:
    void accept_loop();
    void serve(int fd);

    Handler handler_;
    void* ctx_ = nullptr;  // SSL_CTX
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<Seen> seen_;
};

}  // namespace wz::test
