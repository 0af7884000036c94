// CurlHttpClient against a real TLS server on 127.0.0.1 with a CA made for the run.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "client/platform/curl_http_client.h"
#include "tests/platform/support/http_request.h"
#include "tests/support/temp_dir.h"
#include "tests/platform/support/tls_test_server.h"

namespace wz::platform {
namespace {
using wz::test::answer;
using wz::test::get;
using wz::test::request;
namespace fs = std::filesystem;
using wz::test::TlsTestServer;
using Clock = std::chrono::steady_clock;

// The certificates are made once for the whole suite, while each test starts its own server and
// clients, so requests seen by one test cannot leak into another.
class CurlHttp : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The certificates are written below this directory, so it has to stay until the last test
        // is done.
        dir_ = new wz::test::TempDir();
        auto c = wz::test::make_test_certs((dir_->path() / "certs").string());
        ASSERT_TRUE(c.ok()) << c.error().message;
        certs_ = new wz::test::TestCerts(c.value());
    }
    static void TearDownTestSuite() {
        delete certs_;
        delete dir_;
        certs_ = nullptr;
        dir_ = nullptr;
    }

    // The server's handler for every test. The target picks the behaviour, and an ordinary reply
    // repeats the request as method, target and body with single spaces between them. With no body
    // the last space remains, which is why tests expect "GET /same " with a space at the end.
    static TlsTestServer::Reply echo(const TlsTestServer::Seen& s) {
        TlsTestServer::Reply reply;
        if (s.target == "/hang") {
            reply.hang = true;
            return reply;
        }
        if (s.target == "/missing") {
            reply.status = 404;
            reply.body = "no such thing";
            return reply;
        }
        // Holds the answer back for 300 ms, so that this request is still open while others
        // finish.
        if (s.target == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Stays empty when the request has no X-Probe header; X-Echo is then sent with an empty
        // value.
        std::string probe;
        for (const auto& [k, v] : s.headers)
            if (k == "X-Probe") probe = v;
        reply.body = s.method + " " + s.target + " " + s.body;
        reply.headers = {{"X-Echo", probe}};
        return reply;
    }

    std::unique_ptr<TlsTestServer> start(const std::string& cert, const std::string& key) {
        auto server = std::make_unique<TlsTestServer>(cert, key, echo);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a server that did not
        // start is only recorded here.
        EXPECT_TRUE(server->ok());
        return server;
    }

    // Polls until done() or the deadline; returns the longest single poll().
    static Clock::duration pump(HttpClient& client, const std::function<bool()>& done, int max_ms = 10000) {
        Clock::duration longest{};
        // The deadline turns an answer that never comes into a failed check instead of a test that
        // hangs.
        auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
        while (!done() && Clock::now() < deadline) {
            auto t0 = Clock::now();
            client.poll();
            longest = std::max(longest, Clock::now() - t0);
            // Keeps the loop from spinning. It lies outside the measured span, so it does not
            // count towards the longest poll.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return longest;
    }

    // An empty result means that no callback ran within pump's ten seconds. Transport failures do
    // run the callback, so callers first assert that there is a response and then look at its
    // error.
    static std::optional<HttpResponse> send_and_wait(HttpClient& client, HttpRequest request) {
        std::optional<HttpResponse> got;
        client.send(std::move(request), [&](const HttpResponse& r) { got = r; });
        pump(client, [&] { return got.has_value(); });
        return got;
    }

    static inline wz::test::TempDir* dir_ = nullptr;
    static inline wz::test::TestCerts* certs_ = nullptr;
};

TEST_F(CurlHttp, GoodAnswerCarriesStatusHeadersAndBody) {
    auto server = start(certs_->server_cert, certs_->server_key);
    CurlHttpClient client({certs_->ca_file});
    HttpRequest req;
    req.method = "POST";
    req.url = server->url("/api/words?x=1");
    // The probe value has letters outside ASCII, to show that header bytes survive the way there
    // and back.
    req.headers = {{"Content-Type", "application/json"}, {"X-Probe", "żółw"}};
    req.body = R"({"words":["KOT"]})";
    auto got = send_and_wait(client, req);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, "");
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, std::string("POST /api/words?x=1 ") + req.body);
    // The server sends X-Echo and the lookup asks for x-echo: header names are matched without
    // regard to case.
    EXPECT_EQ(header_value(got->headers, "x-echo"), "żółw");
    ASSERT_EQ(server->seen().size(), 1u);
    EXPECT_EQ(header_value(server->seen()[0].headers, "Content-Type"), "application/json");

    // The same client now sends a PUT and then a GET, so a method or body left over from the POST
    // would show up in the echoed text.
    HttpRequest put = request("PUT", server->url("/p"), "b");
    got = send_and_wait(client, put);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "PUT /p b");
    got = send_and_wait(client, get(server->url("/missing")));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, "");  // an HTTP error is an answer, not a transport failure
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body, "no such thing");
}

TEST_F(CurlHttp, TransportAndRequestFailuresAreReported) {
    auto good = start(certs_->server_cert, certs_->server_key);
    auto wrong_host = start(certs_->wrong_host_cert, certs_->wrong_host_key);
    // Each row fails before there is any HTTP status, so status stays 0 and only the error text is
    // set. The wrong-host row uses the right CA, which leaves the host name as the one thing that
    // can fail. The last row checks that a URL with another scheme is refused, not read from the
    // disk.
    struct Row { const char* name; std::string ca, url; } rows[] = {
        {"server signed by another CA", certs_->other_ca_file, good->url("/")},
        {"certificate for another host", certs_->ca_file, wrong_host->url("/")},
        {"connection refused", certs_->ca_file,
         "https://127.0.0.1:" + std::to_string(wz::test::unused_loopback_port()) + "/"},
        {"not http", certs_->ca_file, "file:///etc/hostname"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The CA file is given at construction, so every row needs a client of its own.
        CurlHttpClient client({row.ca});
        auto got = send_and_wait(client, get(row.url));
        ASSERT_TRUE(got);
        EXPECT_NE(got->error, "");
        EXPECT_EQ(got->status, 0);
        EXPECT_FALSE(got->timed_out);
        EXPECT_EQ(got->body, "");
    }
    CurlHttpClient client({certs_->ca_file});
    // Headers that could change the shape of the request. The first value would end its line and
    // start a second header, X-Admin. The others put a line break or a colon into the name, or
    // leave the name empty. The client here trusts the server, so the header is the only reason to
    // fail.
    for (auto header : std::vector<std::pair<std::string, std::string>>{
             {"X-Name", "Ala\r\nX-Admin: 1"}, {"X-Bad\nName", "v"}, {"X:Colon", "v"}, {"", "v"}}) {
        SCOPED_TRACE(header.first + "=" + header.second);
        HttpRequest req = get(good->url("/"));
        req.headers = {header};
        auto got = send_and_wait(client, req);
        ASSERT_TRUE(got);
        EXPECT_NE(got->error, "");
    }
    EXPECT_TRUE(good->seen().empty());  // nothing reached an unverified server, no bad header went out
    EXPECT_TRUE(wrong_host->seen().empty());
}

TEST_F(CurlHttp, TimeoutWhileOtherRequestsAndPollsGoOn) {
    auto server = start(certs_->server_cert, certs_->server_key);
    CurlHttpClient client({certs_->ca_file});
    std::optional<HttpResponse> hung, quick;
    client.send(get(server->url("/hang"), 800), [&](const HttpResponse& r) { hung = r; });
    client.send(get(server->url("/quick")), [&](const HttpResponse& r) { quick = r; });
    // Waits for the hanging request alone. The quick one is asserted afterwards, so it must have
    // been answered while the other was still running into its 800 ms limit.
    auto longest = pump(client, [&] { return hung.has_value(); });
    ASSERT_TRUE(hung);
    ASSERT_TRUE(quick);
    EXPECT_TRUE(hung->timed_out);
    EXPECT_NE(hung->error, "");
    EXPECT_EQ(hung->status, 0);
    EXPECT_EQ(quick->status, 200);
    // poll() drives transfers; it must never sit waiting for the slow one.
    EXPECT_LT(longest, std::chrono::milliseconds(400));
    EXPECT_EQ(client.active_count(), 0u);
}

TEST_F(CurlHttp, DownloadKeepsOnlyCompleteGoodFiles) {
    auto server = start(certs_->server_cert, certs_->server_key);
    wz::test::TempDir out;
    CurlHttpClient client({certs_->ca_file});
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // Returns once the callback has run, so the file checks that follow see the final state of the
    // disk.
    auto download = [&](const std::string& target, const fs::path& file, long timeout_ms = 15000) {
        std::optional<HttpResponse> got;
        client.download(get(server->url(target), timeout_ms), file.string(),
                        [&](const HttpResponse& r) { got = r; });
        pump(client, [&] { return got.has_value(); });
        return got;
    };

    auto got = download("/avatar.png", out / "a.png");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(read(out / "a.png"), "GET /avatar.png ");

    got = download("/missing", out / "b.png");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
    // The body of an error answer goes into the response and not into the target file.
    EXPECT_EQ(got->body, "no such thing");
    EXPECT_FALSE(fs::exists(out / "b.png"));

    got = download("/hang", out / "a.png", 300);  // a failure must not clobber the good copy
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->timed_out);
    EXPECT_EQ(read(out / "a.png"), "GET /avatar.png ");

    // Two rows asking for the same picture at once both get a whole file.
    std::optional<HttpResponse> one, two;
    // Both transfers write to the same path at the same time. If they shared one partial file,
    // their bytes could mix or one could take the file away from the other.
    client.download(get(server->url("/same")), (out / "same.png").string(), [&](const HttpResponse& r) { one = r; });
    client.download(get(server->url("/same")), (out / "same.png").string(), [&](const HttpResponse& r) { two = r; });
    pump(client, [&] { return one && two; });
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->status, 200);
    EXPECT_EQ(two->status, 200);
    EXPECT_EQ(read(out / "same.png"), "GET /same ");
    // Removed so that the listing below should hold nothing but a.png; a leftover from any of the
    // downloads above would appear as an extra name.
    fs::remove(out / "same.png");

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.png"});  // no partial files left beside it
}

TEST_F(CurlHttp, BinaryBodiesTimeLimitsAndAnUntrustedServer) {
    auto server = start(certs_->server_cert, certs_->server_key);
    CurlHttpClient client({certs_->ca_file});
    // The length is given because the constructor would otherwise stop at the first NUL, after 8
    // of the 16 bytes. The echo then shows that neither direction treats the body as a C string.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);  // binary, with NULs
    auto good = send_and_wait(client, request("POST", server->url("/b"), png));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_EQ(good->body, "POST /b " + png);

    auto t0 = Clock::now();
    auto hung = send_and_wait(client, get(server->url("/hang"), 300));
    auto took = Clock::now() - t0;
    ASSERT_TRUE(hung);
    EXPECT_TRUE(hung->timed_out);
    EXPECT_NE(hung->error, "");
    // The lower bound sits a little under the 300 ms limit to allow for timer rounding. The upper
    // one is below pump's ten seconds, so passing means the request's own limit ended it.
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::milliseconds(5000));

    CurlHttpClient untrusting({certs_->other_ca_file});
    // The same server answered the other client, so the refusal comes from the CA alone, and it is
    // reported as an error and not as a timeout.
    auto refused = send_and_wait(untrusting, get(server->url("/b")));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->error, "");
    EXPECT_FALSE(refused->timed_out);
}

TEST_F(CurlHttp, CancelledCallbacksNeverRun) {
    auto server = start(certs_->server_cert, certs_->server_key);
    wz::test::TempDir out;
    CurlHttpClient client({certs_->ca_file});
    int hung_calls = 0, second_calls = 0, download_calls = 0;
    std::optional<HttpResponse> first;
    RequestId hung = client.send(get(server->url("/hang")), [&](const HttpResponse&) { ++hung_calls; });
    RequestId dl = client.download(get(server->url("/hang")), (out / "f").string(),
                                   [&](const HttpResponse&) { ++download_calls; });
    // Captured by reference in the next callback and assigned before pump() first polls, so that
    // callback cancels the real id and not 0.
    RequestId second = 0;
    // A callback cancels a request still in flight.
    client.send(get(server->url("/one")), [&](const HttpResponse& r) {
        first = r;
        client.cancel(second);
    });
    second = client.send(get(server->url("/slow")), [&](const HttpResponse&) { ++second_calls; });
    // At least three of the four requests have reached the server by then, so at least one of the
    // two hanging ones is truly under way when it is cancelled.
    pump(client, [&] { return server->seen().size() >= 3 && first.has_value(); });
    ASSERT_TRUE(first);
    client.cancel(hung);
    client.cancel(dl);
    client.cancel(12345);  // unknown ids are ignored
    // The condition is never true, so this polls for the full 700 ms. That is longer than the 300
    // ms delay of /slow, which gives a wrongly kept callback time to run.
    pump(client, [] { return false; }, 700);
    EXPECT_EQ(hung_calls, 0);
    EXPECT_EQ(download_calls, 0);
    EXPECT_EQ(second_calls, 0);
    EXPECT_TRUE(fs::is_empty(out.path()));  // the cancelled download left nothing
    EXPECT_EQ(client.active_count(), 0u);

    // Destroying the client with transfers in flight runs no callback either.
    auto doomed = std::make_unique<CurlHttpClient>(CurlOptions{certs_->ca_file});
    doomed->send(get(server->url("/hang")), [&](const HttpResponse&) { ++hung_calls; });
    // One poll gets the transfer going, so the client is destroyed with work in progress.
    doomed->poll();
    doomed.reset();
    EXPECT_EQ(hung_calls, 0);

    // A callback may destroy the client that runs it.
    doomed = std::make_unique<CurlHttpClient>(CurlOptions{certs_->ca_file});
    int ran = 0;
    doomed->send(get(server->url("/one")), [&](const HttpResponse&) {
        ++ran;
        doomed.reset();
    });
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // Written out instead of using pump(), which holds a reference to the client and would go on
    // using it after the callback's reset. Here the pointer is checked before each poll.
    while (doomed && Clock::now() < deadline) {
        doomed->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(doomed);
}

// A callback that throws ends its poll, not the client: the answers behind it
// come on the next poll and later requests still get theirs.
TEST_F(CurlHttp, ACallbackThatThrowsLeavesTheClientWorking) {
    auto server = start(certs_->server_cert, certs_->server_key);
    CurlHttpClient client({certs_->ca_file});
    std::vector<std::string> got;
    client.send(get(server->url("/one")), [&](const HttpResponse&) { throw std::runtime_error("boom"); });
    client.send(get(server->url("/two")), [&](const HttpResponse& r) { got.push_back(r.body); });
    int thrown = 0;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // The two answers may come in either order, so the loop runs until both the exception and the
    // second body have been seen. The try block is inside the loop, because polling has to
    // continue after the throw.
    while ((got.empty() || thrown == 0) && Clock::now() < deadline) {
        try {
            client.poll();
        } catch (const std::runtime_error&) {
            ++thrown;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Exactly one throw: the failed callback is not run again by the polls that follow.
    EXPECT_EQ(thrown, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "GET /two ");
    auto later = send_and_wait(client, get(server->url("/three")));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->body, "GET /three ");
}

}  // namespace
}  // namespace wz::platform
