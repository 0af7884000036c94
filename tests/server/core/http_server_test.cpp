// The framework end to end: the test service runs as a real process on a
// free loopback port, reached through curl and through raw TLS/TCP sockets
// for what curl won't send (pipelining, oversized or broken requests, old TLS).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/server/support/https_client.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/test_data_dir.h"

using namespace wz::test;

namespace {

// Returns a connected IPv4 loopback socket, which the caller must close, or -1 when the connection
// fails.
int tcp_connect(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the peer closes the connection (or resets it) within the time.
bool closed_within(int fd, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char buf[4096];
    while (std::chrono::steady_clock::now() < until) {
        // Polling in 50 ms slices brings the loop back to its deadline check. A quiet slice or an
        // interrupted poll just goes round again.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        // Zero is an orderly close and a negative value an error such as a reset. Data that
        // arrives first, such as a TLS alert, is read and thrown away so that it can't hide the
        // close behind it.
        if (n <= 0) return true;
    }
    return false;
}

// A blocking TLS client that sends bytes exactly as given and checks the server's certificate
// against the test CA. The constructor connects and shakes hands, so callers ask connected()
// before they send. Bytes read beyond one response wait in pending_, which is how pipelined
// answers are told apart. The destructor frees the socket and both OpenSSL objects.
class RawTls {
public:
    // The two versions bound the protocol range, and a maximum of 0 leaves the top open. The
    // strings in plain_first go out on the bare socket before the handshake, so a test can put a
    // proxy header ahead of the TLS bytes.
    RawTls(std::uint16_t port, const std::string& ca, int min_version = TLS1_2_VERSION, int max_version = 0,
           const std::vector<std::string>& plain_first = {}) {
        // A server that refuses a request may close while the rest of it is
        // still being written; that must be a failed write, not a dead test.
        signal(SIGPIPE, SIG_IGN);
        ctx_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(ctx_, ca.c_str(), nullptr);
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        // OpenSSL's security level may rule out versions below TLS 1.2 on the client side.
        // Lowering it here lets the client offer them, so that a refusal can come from the server.
        if (min_version < TLS1_2_VERSION) SSL_CTX_set_cipher_list(ctx_, "DEFAULT:@SECLEVEL=0");
        SSL_CTX_set_min_proto_version(ctx_, min_version);
        if (max_version) SSL_CTX_set_max_proto_version(ctx_, max_version);
        fd_ = tcp_connect(port);
        // One send per element makes it likely that a split header arrives in pieces, though TCP
        // gives no promise of that.
        for (const auto& bytes : plain_first) ::send(fd_, bytes.data(), bytes.size(), 0);
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        // Checking the chain alone would accept any certificate this CA signed. With the host set,
        // the handshake also fails unless the certificate was issued for this one.
        SSL_set1_host(ssl_, "127.0.0.1");
        // The descriptor is tested first, so no handshake is tried after a failed connect.
        connected_ = fd_ >= 0 && SSL_connect(ssl_) == 1;
    }
    ~RawTls() {
        SSL_free(ssl_);
        SSL_CTX_free(ctx_);
        if (fd_ >= 0) close(fd_);
    }
    bool connected() const { return connected_; }
    int version() const { return SSL_version(ssl_); }

    // Partial writes are off by default in OpenSSL, so on this blocking socket one call writes
    // everything or fails. True means the bytes were handed to the socket, not that the server has
    // read them.
    bool send(std::string_view bytes) {
        return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }

    // One HTTP response (by Content-Length); empty when the server closed first.
    std::string read_response(int timeout_ms = 5000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until) {
            // Earlier calls may have left a whole response in pending_, so the buffer is searched
            // before any read from the socket.
            std::size_t end = pending_.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                std::size_t at = pending_.find("Content-Length: ");
                // A match after the blank line belongs to the body or to the next pipelined
                // response, so it is ignored. Without the header the length stays 0. The number
                // starts 16 characters on, after the name, colon and space, and stoul stops at the
                // line end.
                if (at != std::string::npos && at < end) length = std::stoul(pending_.substr(at + 16));
                // The 4 is the blank line's CRLF CRLF. If that starts at offset 120 and the body
                // has 15 bytes, the response is complete at 139 bytes.
                if (pending_.size() >= end + 4 + length) {
                    std::string response = pending_.substr(0, end + 4 + length);
                    // Only this response is cut off, and whatever follows stays for the next call.
                    pending_.erase(0, end + 4 + length);
                    return response;
                }
            }
            // When the peer closes halfway through a response, the part received is not returned.
            // A timeout gives the same empty string, so callers can't tell the two apart here.
            if (!fill(until)) return {};
        }
        return {};
    }

    // Data that still arrives is collected and doesn't count as a close. False means the
    // connection was still open when the time ran out.
    bool closed_by_server(int timeout_ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until) {
            if (!fill(until)) return true;
        }
        return false;
    }

private:
    // Adds the result of one successful read to pending_. False means the connection ended, by a
    // TLS close, a reset or another error. True means that data came or that the time ran out, so
    // callers have to check the clock themselves.
    bool fill(std::chrono::steady_clock::time_point until) {
        char buf[16384];
        while (std::chrono::steady_clock::now() < until) {
            // OpenSSL may hold decrypted bytes from a record that was only partly handed out. They
            // no longer make the socket readable, so polling first could wait for data that is
            // already here.
            if (SSL_pending(ssl_) == 0) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0) continue;
            }
            int n = SSL_read(ssl_, buf, sizeof buf);
            if (n > 0) {
                pending_.append(buf, static_cast<std::size_t>(n));
                return true;
            }
            int err = SSL_get_error(ssl_, n);
            // This asks for more input and is not a close. A record may carry no application data
            // at all, such as a TLS 1.3 session ticket.
            if (err == SSL_ERROR_WANT_READ) continue;
            return false;
        }
        return true;
    }

    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;
};

// The status digits follow the nine characters of "HTTP/1.1 ", so "HTTP/1.1 404 Not Found" gives
// 404. An empty response gives 0, which no test expects.
int status_of(const std::string& response) {
    return response.size() > 12 ? std::stoi(response.substr(9, 3)) : 0;
}

// The tests below lean on these numbers: a 70000-byte body exceeds 65536, a 9000-byte header
// exceeds 8192, and a 4000 ms handler outlasts 1500 ms. Several waits are also chosen to fall
// between two of the timeouts, so changing a value here means checking the tests that rely on it.
const char* kConfig = R"({
  "greeting": "dzień dobry",
  "http": {"threads": 2, "body_limit_bytes": 65536, "header_limit_bytes": 8192,
           "read_timeout_ms": 1000, "idle_timeout_ms": 3000, "handshake_timeout_ms": 1000,
           "handler_timeout_ms": 1500}
})";

// One server process serves all tests of this fixture, so its counters, logs and sign-in failures
// carry over from one test to the next. A test must leave the server running and able to answer.
// The data directory holds the config and the CA file, and has to outlive the process.
class HttpServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto dir = TestDataDir::create();
        ASSERT_TRUE(dir.ok()) << dir.error().message;
        data_ = new TestDataDir(std::move(dir.value()));
        ASSERT_TRUE(data_->add_file("config.json", kConfig).ok());
        // The /stages route must give these numbers back in this order, which a sorted list would
        // not.
        auto started = ServerProcess::start({WZ_TEST_SERVICE, data_->path() / "config.json", data_->path(),
                                             {"--stages", "3,1,2"}});
        ASSERT_TRUE(started.ok()) << started.error().message;
        // The raw static pointer takes ownership here, and TearDownTestSuite deletes it.
        server_ = started.value().release();
    }
    static void TearDownTestSuite() {
        // The server goes before the directory, because its process uses files there and the
        // directory is removed with its object.
        delete server_;
        server_ = nullptr;
        delete data_;
        data_ = nullptr;
    }
    // A failed ASSERT in SetUpTestSuite leaves only that function, with server_ still null. This
    // check stops a test before it uses the pointer.
    void SetUp() override { ASSERT_NE(server_, nullptr); }

    HttpsClient client() { return HttpsClient(server_->base_url(), data_->ca_file().string()); }
    std::string ca() { return data_->ca_file().string(); }

    static TestDataDir* data_;
    static ServerProcess* server_;
};
TestDataDir* HttpServerTest::data_ = nullptr;
ServerProcess* HttpServerTest::server_ = nullptr;

TEST_F(HttpServerTest, RoutesAnswerJsonForEveryOutcome) {
    auto c = client();
    struct Row {
        const char* name;
        const char* method;
        const char* path;
        long status;
        const char* body_has;
    } rows[] = {
        {"health", "GET", "/healthz", 200, "\"status\":\"ok\""},
        {"config value reached the service", "GET", "/greeting", 200, "dzień dobry"},
        {"stages option passed through", "GET", "/stages", 200, "[3,1,2]"},
        {"unknown path", "GET", "/nowhere", 404, "\"error\""},
        {"wrong method", "DELETE", "/healthz", 405, "\"error\""},
        {"prefix route", "GET", "/items/abc", 200, "\"item\":\"abc\""},
        {"handler throws", "GET", "/throw", 500, "\"error\""},
        {"handler drops its reply", "GET", "/drop", 500, "no answer"},
        {"reply from another thread", "GET", "/async?ms=150", 200, "\"slept_ms\":150"},
        {"bad query escape", "GET", "/echo?a=%zz", 400, "bad percent escape"},
    };
    for (const auto& row : rows) {
        auto r = c.request(row.method, row.path, "");
        EXPECT_EQ(r.status, row.status) << row.name << ": " << r.error << r.body;
        EXPECT_NE(r.body.find(row.body_has), std::string::npos) << row.name << ": " << r.body;
        // Error rows are held to this too, so a 404 or a throwing handler must answer with JSON
        // and not with plain text.
        EXPECT_EQ(r.header("content-type").value_or(""), "application/json") << row.name;
    }
    // Still serving after the throwing handler.
    EXPECT_EQ(c.get("/healthz").status, 200);
}

TEST_F(HttpServerTest, BodiesAsTheAppSendsThem) {
    auto c = client();
    // The room comes from the query and the words from the body, and the handler must see both,
    // with the Polish letters unchanged.
    auto form = c.post_form("/form?access_token=t0k&room_id=abc123", "word_list=ŻÓŁW,KOT,ĄĘ");
    ASSERT_EQ(form.status, 200) << form.body;
    EXPECT_EQ(form.json()["word_list"], "ŻÓŁW,KOT,ĄĘ");
    EXPECT_EQ(form.json()["room_id"], "abc123");

    auto json = c.post_json("/json", nlohmann::json::array({"KOT", "ŻÓŁW"}));
    ASSERT_EQ(json.status, 200);
    EXPECT_EQ(json.json()["got"][1], "ŻÓŁW");
    // The array is never closed, so parsing fails at the end of the input. That must be reported
    // as the client's mistake, not as a 500.
    auto bad_json = c.request("POST", "/json", "[1,", {{"Content-Type", "application/json"}});
    EXPECT_EQ(bad_json.status, 400);
    EXPECT_NE(bad_json.body.find("invalid JSON body"), std::string::npos);

    // The app's upload: no CRLF after the closing boundary.
    std::string png(300 * 1024, '\x89');
    // The image alone is 307200 bytes, more than four times the general limit of 65536.
    std::string body = "--B1\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"avatars/a.png\"\r\n"
                       "Content-Type: image/png\r\n\r\n" + png + "\r\n--B1--";
    auto upload = c.request("POST", "/multipart", body, {{"Content-Type", "multipart/form-data; boundary=B1"}});
    ASSERT_EQ(upload.status, 200) << upload.body;
    EXPECT_EQ(upload.json()[0]["size"], png.size()) << "the route's own body limit allows it";
    EXPECT_EQ(upload.json()[0]["filename"], "avatars/a.png");

    // Raw UTF-8 in the query, unescaped, as the app builds it.
    RawTls raw(server_->port(), ca());
    ASSERT_TRUE(raw.connected());
    // The hex escapes are the UTF-8 bytes of ŻÓŁ. W is not a hex digit, so the last escape ends
    // before it.
    ASSERT_TRUE(raw.send("GET /echo?word=\xC5\xBB\xC3\x93\xC5\x81W&n=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    std::string response = raw.read_response();
    EXPECT_EQ(status_of(response), 200) << response;
    EXPECT_NE(response.find("\"word\":\"ŻÓŁW\""), std::string::npos) << response;
}

TEST_F(HttpServerTest, KeepAliveAndPipelinedRequestsAnswerInOrder) {
    RawTls raw(server_->port(), ca());
    ASSERT_TRUE(raw.connected());
    // The slow one first: its answer must still come first.
    ASSERT_TRUE(raw.send("GET /async?ms=300 HTTP/1.1\r\nHost: x\r\n\r\n"
                         "GET /items/second HTTP/1.1\r\nHost: x\r\n\r\n"
                         "GET /items/third HTTP/1.1\r\nHost: x\r\n\r\n"));
    // The answers may arrive together in one read, and read_response() splits them. Declarators in
    // one declaration are evaluated from left to right, so the names match the order on the wire.
    std::string first = raw.read_response(), second = raw.read_response(), third = raw.read_response();
    EXPECT_NE(first.find("slept_ms"), std::string::npos) << first;
    EXPECT_NE(second.find("second"), std::string::npos) << second;
    EXPECT_NE(third.find("third"), std::string::npos) << third;
    // Same connection, later: still open (keep-alive).
    ASSERT_TRUE(raw.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(status_of(raw.read_response()), 200);
    ASSERT_TRUE(raw.send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    std::string last = raw.read_response();
    EXPECT_EQ(status_of(last), 200);
    EXPECT_NE(last.find("Connection: close"), std::string::npos) << last;
    // Two seconds is less than the 3 s idle timeout, so an idle close can't pass for the close
    // that was asked for.
    EXPECT_TRUE(raw.closed_by_server(2000));
}

TEST_F(HttpServerTest, LimitsAnswer4xxAndClose) {
    auto c = client();
    // With "a=" the body is 70002 bytes.
    auto too_big = c.post_form("/form", "a=" + std::string(70000, 'x'));
    EXPECT_EQ(too_big.status, 413) << too_big.error;
    // 5 << 20 is 5242880 bytes. This route has a higher limit of its own, so the 70000 bytes used
    // above would not be enough to reach it.
    auto upload_too_big = c.request("POST", "/multipart", std::string(5 << 20, 'x'),
                                    {{"Content-Type", "multipart/form-data; boundary=B"}});
    EXPECT_EQ(upload_too_big.status, 413) << upload_too_big.error;

    // In the chunked row, 11170 is hexadecimal for 70000 (65536 + 4096 + 256 + 112), the length of
    // its filler. No Content-Length announces the size up front, so the limit has to be applied as
    // the chunks come in.
    struct Row {
        const char* name;
        std::string request;
        int status;
        bool closes = true;  // false: the request was read whole, the connection may stay
    } rows[] = {
        {"header block over the limit", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n",
         431},
        {"body over the limit by chunks",
         "POST /form HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n11170\r\n" + std::string(70000, 'a') +
             "\r\n0\r\n\r\n",
         413},
        {"broken request line", "GARBAGE\r\n\r\n", 400},
        {"bad header syntax", "GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {"absolute-form target", "GET http://example.com/healthz HTTP/1.1\r\nHost: x\r\n\r\n", 400, false},
    };
    for (const auto& row : rows) {
        RawTls raw(server_->port(), ca());
        ASSERT_TRUE(raw.connected()) << row.name;
        // The result is left unchecked because the server may refuse and close before it has taken
        // the whole request. The answer read next is what counts.
        raw.send(row.request);
        std::string response = raw.read_response();
        EXPECT_EQ(status_of(response), row.status) << row.name << ": " << response.substr(0, 200);
        EXPECT_NE(response.find("{\"error\":"), std::string::npos) << row.name;
        if (row.closes) {
            EXPECT_TRUE(raw.closed_by_server(2000)) << row.name;
        }
    }
    EXPECT_EQ(c.get("/healthz").status, 200);
}

TEST_F(HttpServerTest, SlowClientIsTimedOut) {
    RawTls raw(server_->port(), ca());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send("GET /healthz HTTP/1.1\r\nHost: x\r\n"));  // never finishes the header
    // read_timeout_ms is 1000 in the test config.
    EXPECT_TRUE(raw.closed_by_server(4000));

    // On a kept-alive connection a started request gets the read timeout,
    // not the 3 s idle timeout.
    RawTls kept(server_->port(), ca());
    ASSERT_TRUE(kept.connected());
    ASSERT_TRUE(kept.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_EQ(status_of(kept.read_response()), 200);
    ASSERT_TRUE(kept.send("GET /healthz HTTP/1.1\r\nHo"));
    // 2500 ms lies between the 1000 ms read timeout and the 3000 ms idle timeout, so a server that
    // applied the idle timeout here would fail.
    EXPECT_TRUE(kept.closed_by_server(2500));
}

TEST_F(HttpServerTest, GarbageAndPlainHttpDoNotHurtTheServer) {
    // Two samples give their length because they contain zero bytes. Built from the bare literal,
    // the second would stop after three bytes and the last would be empty.
    for (const std::string& bytes : std::vector<std::string>{std::string("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"),
                              std::string("\x16\x03\x01\x00\x05hello", 10), std::string(3000, '\xff'),
                              std::string("\0\0\0\0", 4)}) {
        int fd = tcp_connect(server_->port());
        ASSERT_GE(fd, 0);
        // These sockets don't go through RawTls, which ignores SIGPIPE, so the flag turns a write
        // to a closed connection into an error instead of a signal.
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        // At once, or when the handshake times out (1 s here) for bytes that look like a start.
        EXPECT_TRUE(closed_within(fd, 4000)) << "bytes starting with " << static_cast<int>(bytes[0]);
        close(fd);
    }
    // A connection that sends nothing at all is dropped after the handshake timeout or earlier; the
    // server keeps serving meanwhile.
    int idle = tcp_connect(server_->port());
    auto c = client();
    EXPECT_EQ(c.get("/healthz").status, 200);
    close(idle);
    EXPECT_TRUE(server_->running());
}

TEST_F(HttpServerTest, AHandlerTooSlowIsAnswered503AndItsConnectionCloses) {
    // One raw connection (no client retries): a request answered in time
    // first, so the handler deadline passes once before the slow one is due.
    RawTls raw(server_->port(), ca());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send("GET /async?ms=10 HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(status_of(raw.read_response()), 200);
    ASSERT_TRUE(raw.send("GET /async?ms=4000 HTTP/1.1\r\nHost: x\r\n\r\n"));
    // The wait ends after the 1500 ms handler deadline but before the handler's own 4000 ms are
    // up, so the answer can't be the handler's.
    std::string late = raw.read_response(2500);
    EXPECT_EQ(status_of(late), 503) << late;
    EXPECT_NE(late.find("took too long"), std::string::npos) << late;
    EXPECT_TRUE(raw.closed_by_server(2000));
    EXPECT_EQ(client().get("/async?ms=10").status, 200) << "other connections are served meanwhile";
}

TEST_F(HttpServerTest, OnlyTls12AndNewer) {
    // Equal minimum and maximum pin the client to a single version.
    RawTls old(server_->port(), ca(), TLS1_1_VERSION, TLS1_1_VERSION);
    EXPECT_FALSE(old.connected()) << "TLS 1.1 must be refused";
    RawTls v12(server_->port(), ca(), TLS1_2_VERSION, TLS1_2_VERSION);
    ASSERT_TRUE(v12.connected());
    EXPECT_EQ(v12.version(), TLS1_2_VERSION);
    // With no maximum the two sides settle on the highest version they share, so this needs TLS
    // 1.3 in the OpenSSL on both ends.
    RawTls modern(server_->port(), ca());
    ASSERT_TRUE(modern.connected());
    EXPECT_EQ(modern.version(), TLS1_3_VERSION);
}

TEST_F(HttpServerTest, SignInLockAnswers429AtOnce) {
    auto c = client();
    // The failures add up in the server process from one request to the next, so the three must
    // come in a row with no success between them.
    EXPECT_EQ(c.post_form("/signin", "password=bad").status, 401);
    EXPECT_EQ(c.post_form("/signin", "password=bad").status, 401);
    EXPECT_EQ(c.post_form("/signin", "password=bad").status, 401);  // third failure locks for 1 s
    auto start = std::chrono::steady_clock::now();
    // The right password is used on purpose: a 429 then has to come from the lock and not from the
    // password check.
    auto locked = c.post_form("/signin", "password=good");
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.header("retry-after").value_or(""), "1");
    // The limit is below the one-second lock, so a server that waited out the lock before
    // answering would fail.
    EXPECT_LT(took, std::chrono::milliseconds(900)) << "answered without holding the request";
    // This outlasts the one-second lock, after which the same password must work again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(c.post_form("/signin", "password=good").status, 200);
}

TEST_F(HttpServerTest, MetricsAndLogsWithoutSecrets) {
    auto c = client();
    // One marker travels in a query string and the other in a body, the two places that must not
    // leak into metrics or logs.
    ASSERT_EQ(c.get("/echo?access_token=SECRET-TOKEN-123&x=1").status, 200);
    ASSERT_EQ(c.post_form("/form", "password=BODY-SECRET-456").status, 200);
    auto metrics = c.get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    // The label names the route without its query string, so requests that differ only in
    // parameters share one counter.
    EXPECT_NE(metrics.body.find("wz_http_requests_total{endpoint=\"GET /echo\",status=\"200\"}"), std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("wz_http_request_duration_seconds_count{endpoint=\"GET /echo\"}"), std::string::npos);
    EXPECT_NE(metrics.body.find("wz_test_gauge 7"), std::string::npos);
    // Both markers contain this word, so one search covers them.
    EXPECT_EQ(metrics.body.find("SECRET"), std::string::npos);

    // A dropped line would make the log search below fail for another reason, so the count is
    // checked first.
    EXPECT_NE(metrics.body.find("wz_request_log_dropped_lines_total 0"), std::string::npos);

    // Request lines reach their own file from a background writer.
    auto request_log = data_->path() / "logs" / "wz-test-service-requests.log";
    std::string log;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline ends the loop even when the line never comes, and the checks after it then
    // print the log they found.
    while (log.find("POST /form 200") == std::string::npos && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(request_log);
        // The whole file is read again each round, so a line caught half-written is complete the
        // next time. A file that doesn't exist yet reads as empty.
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(log.find("GET /echo 200"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("POST /form 200"), std::string::npos) << log.substr(0, 2000);
    // The process's own output is searched as well, since a secret could leak there and not in the
    // request log.
    for (const std::string& text : {log, server_->output()}) {
        EXPECT_EQ(text.find("SECRET-TOKEN-123"), std::string::npos) << "query strings never reach the log";
        EXPECT_EQ(text.find("BODY-SECRET-456"), std::string::npos) << "bodies never reach the log";
    }
}

TEST(TestDataDirTest, LayoutKeysAndDictionaries) {
    auto dir = TestDataDir::create();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    namespace fs = std::filesystem;
    for (const char* f : {"tls/ca.pem", "tls/server.pem", "tls/server-key.pem", "keys/legacy-jwt.pem",
                          "keys/legacy-jwt.pub.pem", "keys/apple-signing.pem", "keys/board-secret"}) {
        EXPECT_TRUE(fs::is_regular_file(dir->path() / f)) << f;
    }
    // The mask keeps just the three group bits, so the group may not read, write or execute the
    // file, whatever the owner's rights are.
    EXPECT_EQ(fs::status(dir->path() / "keys/board-secret").permissions() & fs::perms::group_all, fs::perms::none);
#ifdef WZ_DICT_BUILDER
    auto built = dir->build_dictionary(WZ_DICT_BUILDER, "tiny", {"KOT", "PIES", "ŻÓŁW"});
    ASSERT_TRUE(built.ok()) << built.error().message;
    EXPECT_GT(fs::file_size(dir->path() / "dict/tiny.dawg"), 0u);
#endif
    // The path is copied because the next block moves the directory into another object and
    // destroys it there. The copy can then show that the files are gone.
    fs::path kept = dir->path();
    { TestDataDir moved(std::move(dir.value())); }
    EXPECT_FALSE(fs::exists(kept)) << "removed with the object";
}

// Start-up contract of run_service: clear errors with exit code 2, clean stop on SIGTERM.
TEST(ServiceMainTest, StartUpErrorsExitTwoAndNameTheProblem) {
    auto dir = TestDataDir::create();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    ASSERT_TRUE(dir->add_file("good.json", "{}").ok());
    ASSERT_TRUE(dir->add_file("bad-type.json", R"({"http": {"threads": "many"}})").ok());
    ASSERT_TRUE(dir->add_file("bad-json.json", "{ nope").ok());
    ASSERT_TRUE(dir->add_file("bad-greeting.json", R"({"greeting": 5})").ok());
    std::string d = dir->path().string();
    auto log = dir->path() / "run.log";
    // Each row holds the arguments of one failing start and the words its output must contain, so
    // that an operator can tell which file, key or option is wrong.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* output_has;
    } rows[] = {
        {"wrong type", {"--config", d + "/bad-type.json", "--data-dir", d}, "bad-type.json: key http.threads"},
        {"service's own key", {"--config", d + "/bad-greeting.json", "--data-dir", d}, "key greeting"},
        {"malformed JSON", {"--config", d + "/bad-json.json", "--data-dir", d}, "bad-json.json: invalid JSON"},
        {"missing config", {"--config", d + "/none.json", "--data-dir", d}, "none.json: cannot open"},
        {"no --config", {"--data-dir", d}, "--config FILE is required"},
        {"unknown option", {"--config", d + "/good.json", "--data-dir", d, "--bogus"}, "unknown option '--bogus'"},
        {"bad listen", {"--config", d + "/good.json", "--data-dir", d, "--listen", "127.0.0.1:99999"}, "--listen"},
        {"bad stages", {"--config", d + "/good.json", "--data-dir", d, "--stages", "3,0,1"}, "--stages"},
        {"no TLS files", {"--config", d + "/good.json", "--data-dir", d + "/avatars"}, "server.pem is missing"},
    };
    for (const auto& row : rows) {
        // Without this, output left from the row before could satisfy this row's search.
        std::filesystem::remove(log);
        std::vector<std::string> argv{WZ_TEST_SERVICE};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        // Port 0 lets the system pick a free port, so no row can fail because a fixed one is
        // taken.
        argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
        // This row brings its own --listen, so the two arguments just added come off again and the
        // bad address stays the only one.
        if (std::string(row.name) == "bad listen") argv.resize(argv.size() - 2);
        auto rc = run_program(argv, log);
        ASSERT_TRUE(rc.ok());
        // The exit code is checked apart from ok(), so a program that ran but ended with another
        // code fails here with the row's name.
        EXPECT_EQ(*rc, 2) << row.name;
        std::ifstream in(log);
        std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(output.find(row.output_has), std::string::npos) << row.name << ": " << output;
    }
}

TEST(ServiceMainTest, BehindABalancerRequestsCarryTheAddressItNames) {
    auto dir = TestDataDir::create();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    ASSERT_TRUE(dir->add_file("config.json", R"({"http": {"proxy_header": true, "handshake_timeout_ms": 500}})").ok());
    auto server = ServerProcess::start({WZ_TEST_SERVICE, dir->path() / "config.json", dir->path(), {}});
    ASSERT_TRUE(server.ok()) << server.error().message;
    const std::string ca = dir->ca_file().string();
    // The /echo answer includes the address the server holds for the client, which the rows
    // compare.
    const std::string get_echo = "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Row {
        const char* name;
        std::vector<std::string> header_parts;
        std::string remote;
    };
    // The strings of a row are sent one after another before the handshake. The second row cuts
    // between CR and LF, so the server has to cope with a line that is not yet complete. UNKNOWN
    // names no address, so the loopback peer itself is reported.
    const Row rows[] = {
        {"v4 in one piece", {"PROXY TCP4 203.0.113.7 127.0.0.1 51234 8441\r\n"}, "203.0.113.7"},
        {"split inside the line end", {"PROXY TCP6 2001:db8::5 ::1 1 2\r", "\n"}, "2001:db8::5"},
        {"unknown: the peer's own", {"PROXY UNKNOWN\r\n"}, "127.0.0.1"},
    };
    for (const auto& row : rows) {
        RawTls tls(server.value()->port(), ca, TLS1_2_VERSION, 0, row.header_parts);
        ASSERT_TRUE(tls.connected()) << row.name;
        ASSERT_TRUE(tls.send(get_echo));
        std::string response = tls.read_response();
        EXPECT_EQ(status_of(response), 200) << row.name;
        EXPECT_NE(response.find("\"remote\":\"" + row.remote + "\""), std::string::npos) << row.name << response;
    }
    // Without the header nothing is served: a client must not pose as the balancer.
    RawTls direct(server.value()->port(), ca);
    // Here the TLS handshake starts where the header line is due, so it must fail.
    EXPECT_FALSE(direct.connected());
    int silent = tcp_connect(server.value()->port());
    ASSERT_GE(silent, 0);
    // Three seconds is six times the 500 ms handshake timeout set in this config, which leaves
    // room for a slow machine.
    EXPECT_TRUE(closed_within(silent, 3000)) << "a connection that sends no header is closed";
    close(silent);
    EXPECT_TRUE(server.value()->running());
}

TEST(ServiceMainTest, SigtermStopsCleanlyAndRestartKeepsServing) {
    auto dir = TestDataDir::create();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    ASSERT_TRUE(dir->add_file("config.json", "{}").ok());
    auto server = ServerProcess::start({WZ_TEST_SERVICE, dir->path() / "config.json", dir->path(), {}});
    ASSERT_TRUE(server.ok()) << server.error().message;
    HttpsClient c((*server)->base_url(), dir->ca_file().string());
    // An answer in flight when SIGTERM arrives still reaches its client.
    std::thread late([&] {
        // The thread has a client of its own, and c stays with the main thread.
        HttpsClient other((*server)->base_url(), dir->ca_file().string());
        auto r = other.get("/async?ms=400");
        EXPECT_EQ(r.status, 200) << r.error;
    });
    // SIGTERM has to land while the 400 ms request is running: late enough for the request to have
    // reached the server, early enough for its answer to be still due.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ((*server)->terminate(), 0);
    // Joining before the restart makes sure the answer came from the first process and that the
    // thread no longer uses the server object.
    late.join();
    (*server)->kill();
    ASSERT_TRUE((*server)->restart().ok());
    // The restarted process may listen on another port, so the client takes the address again.
    c.set_base_url((*server)->base_url());
    EXPECT_EQ(c.get("/healthz").status, 200);
}

}  // namespace
