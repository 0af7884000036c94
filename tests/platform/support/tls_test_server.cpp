/*
 * Answers HTTPS requests on a loopback port chosen by the kernel, so that client code can be
 * tested against real TLS. The constructor loads the certificate, binds and starts the accept
 * thread; from there accept_loop hands each connection to serve, which does the handshake, parses
 * one request, calls the handler and then answers or holds the connection open. Connection threads
 * share the record of requests under mutex_, and stop_ ends the waiting loops so that the
 * destructor can join them. Two free functions prepare certificates and find a closed port.
 */
#include "tests/platform/support/tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <strings.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#ifndef WZ_PLATFORM_TEST_SUPPORT_DIR
#error "WZ_PLATFORM_TEST_SUPPORT_DIR names tests/platform/support"
#endif

namespace wz::test {
namespace {

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Waits for fd to become readable, checking stop every 20 ms.
bool wait_readable(int fd, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        int rc = ::poll(&p, 1, 20);
        if (rc > 0) return true;
        // False stands for both a stop and a failed poll, and accept_loop ends on either.
        if (rc < 0) return false;
    }
    return false;
}

}  // namespace

wz::Result<TestCerts> make_test_certs(const std::string& dir) {
    // The single quotes keep a path with spaces as one shell argument, so neither path may contain
    // a single quote itself.
    std::string cmd = std::string("sh '") + WZ_PLATFORM_TEST_SUPPORT_DIR + "/make-test-certs.sh' '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) return wz::failure("make-test-certs.sh failed for " + dir);
    TestCerts c;
    c.dir = dir;
    // These names have to match what the script writes into dir; nothing here checks that the
    // files exist.
    c.ca_file = dir + "/ca.pem";
    c.other_ca_file = dir + "/other-ca.pem";
    c.server_cert = dir + "/server.pem";
    c.server_key = dir + "/server.key";
    c.wrong_host_cert = dir + "/wrong-host.pem";
    c.wrong_host_key = dir + "/wrong-host.key";
    return c;
}

int unused_loopback_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind lets the kernel pick a free port, which getsockname reads
    // back into the same struct.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Failure is reported through ok() and not by throwing: a bad certificate or key leaves ctx_ null,
// a failed bind or listen leaves listen_fd_ at -1, and neither case starts a thread.
TlsTestServer::TlsTestServer(const std::string& cert_file, const std::string& key_file, Handler handler)
    : handler_(std::move(handler)) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test run
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(ctx, cert_file.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key_file.c_str(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(ctx);
        return;
    }
    ctx_ = ctx;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Set before the thread starts, because accept_loop reads listen_fd_ without a lock.
    listen_fd_ = fd;
    acceptor_ = std::thread([this] { accept_loop(); });
}

TlsTestServer::~TlsTestServer() {
    // The order matters. Only the acceptor adds to connections_, so once it is joined the swapped
    // list is complete. The connection threads are joined outside the lock, since serve takes
    // mutex_ and would otherwise deadlock. The socket and context go last, when no thread uses
    // them.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

std::string TlsTestServer::url(const std::string& target) const {
    // The target follows the port directly, so it needs its own leading slash.
    return "https://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<TlsTestServer::Seen> TlsTestServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void TlsTestServer::accept_loop() {
    while (wait_readable(listen_fd_, stop_)) {
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // Finished threads stay in the list until the destructor joins them.
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void TlsTestServer::serve(int fd) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    // A read that gets nothing for 5 seconds fails, so a silent client cannot block this thread,
    // and the destructor waiting for it, forever.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // SSL_set_fd leaves the descriptor with the caller, so every exit has to free the SSL object
    // and close fd as well.
    auto done = [&] {
        SSL_free(ssl);
        ::close(fd);
    };
    if (SSL_accept(ssl) != 1) {  // a client that rejects our certificate ends here
        ERR_clear_error();
        return done();
    }
    std::string data;
    char buf[4096];
    size_t header_end = std::string::npos;
    // Searches the whole buffer after each read, so a blank line split between two reads is still
    // found.
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) return done();
        data.append(buf, static_cast<size_t>(n));
    }
    Seen seen;
    std::string head = data.substr(0, header_end);
    size_t line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2
    // characters from index 4: "/a".
    size_t sp1 = request_line.find(' '), sp2 = request_line.rfind(' ');
    seen.method = request_line.substr(0, sp1);
    seen.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t content_length = 0;
    // pos rests on the line break before a header, hence the + 2. A request without headers has
    // line_end at npos and skips the loop.
    for (size_t pos = line_end; pos != std::string::npos && pos < head.size();) {
        size_t start = pos + 2;
        size_t end = head.find("\r\n", start);
        std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            if (::strcasecmp(name.c_str(), "Content-Length") == 0) content_length = std::stoul(value);
            seen.headers.emplace_back(name, value);
        }
        pos = end;
    }
    // The last read may already have brought part of the body; the loop fetches only the rest, and
    // nothing when no Content-Length was sent.
    seen.body = data.substr(header_end + 4);
    while (seen.body.size() < content_length) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) return done();
        seen.body.append(buf, static_cast<size_t>(n));
    }
    // Runs without the lock, so handlers of several connections can run at once and must guard
    // state they share. The request is recorded before the answer goes out, so a client holding
    // its answer will find it in seen().
    Reply reply = handler_(seen);
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
    }
    if (reply.hang) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char junk[256];
                if (::recv(fd, junk, sizeof junk, 0) <= 0) break;  // client gave up
            }
        }
        return done();
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
    // These two headers are added here; a handler that also sets them would send them twice.
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    SSL_write(ssl, out.data(), static_cast<int>(out.size()));
    SSL_shutdown(ssl);
    done();
}

}  // namespace wz::test
