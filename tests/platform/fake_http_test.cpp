/*
 * Pins down how the fake HTTP client behaves, so that tests built on it can rely on its timing. A
 * request is matched to an answer from the handler or the scripts, and its callback runs from a
 * later poll(), not from inside send(). The tests cover delays, requests that hang until completed
 * or cancelled by hand, callbacks that send, cancel or destroy the client, and downloads to disk.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "client/platform/fakes/fake_http_client.h"
#include "tests/platform/support/http_request.h"
#include "tests/support/temp_dir.h"

namespace wz::platform {
namespace {
using wz::test::answer;
using wz::test::get;
using wz::test::request;

TEST(FakeHttpClient, ScriptedAnswersArriveOnlyInPollAfterTheirDelay) {
    FakeHttpClient http;
    // Answers for one route are used in order and the last one repeats: request a gets n=1, while
    // b and c both get n=2. The delay of 2 makes a skip two polls and arrive in the third.
    http.respond_json("POST", "/board", 200, R"({"n":1})", 2);
    http.respond_json("POST", "/board", 200, R"({"n":2})");
    std::vector<std::string> log;
    http.send(request("POST", "/board"), [&](const HttpResponse& r) { log.push_back("a" + r.body); });
    http.send(request("POST", "/board"), [&](const HttpResponse& r) { log.push_back("b" + r.body); });
    http.send(request("POST", "/board"), [&](const HttpResponse& r) { log.push_back("c" + r.body); });
    // A request without a script does not hang; it gets an error text naming the method and path.
    http.send(get("/nothing"), [&](const HttpResponse& r) { log.push_back("d" + r.error); });
    EXPECT_TRUE(log.empty());  // nothing from inside send()
    http.poll();
    EXPECT_EQ(log, (std::vector<std::string>{"b{\"n\":2}", "c{\"n\":2}",
                                             "dFakeHttpClient: no answer scripted for GET /nothing"}));
    http.poll();
    EXPECT_EQ(log.size(), 3u);
    http.poll();  // the first answer was held back two polls
    EXPECT_EQ(log.back(), "a{\"n\":1}");
    EXPECT_EQ(http.count("POST", "/board"), 3);
    EXPECT_EQ(http.pending(), 0u);
}

// A hedged request: the first copy hangs, the second copy is answered.
TEST(FakeHttpClient, HangingRequestsWaitForCompleteOrCancel) {
    FakeHttpClient http;
    http.respond("GET", "/status", {}, FakeHttpClient::kNever);
    http.respond_json("GET", "/status", 200, "{}");
    int first = 0, second = 0;
    RequestId a = http.send(get("/status"), [&](const HttpResponse&) { ++first; });
    for (int i = 0; i < 5; ++i) http.poll();
    // Adding the status instead of storing it would expose a callback that ran twice, as 400.
    http.send(get("/status"), [&](const HttpResponse& r) { second += r.status; });
    http.poll();
    EXPECT_EQ(second, 200);
    EXPECT_EQ(first, 0);
    http.cancel(a);
    http.complete(a, answer(200));  // too late: cancelled
    http.poll();
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(http.requests()[0].cancelled);

    RequestId b = http.send(get("/other"), [&](const HttpResponse& r) { first = r.status; });
    // Set only after b was sent. The 204 given by hand is what b's callback ends up with.
    http.set_handler([](const HttpRequest&) { return FakeHttpClient::Answer{{}, FakeHttpClient::kNever}; });
    http.complete(b, answer(204));
    http.poll();
    EXPECT_EQ(first, 204);
}

TEST(FakeHttpClient, HandlerComesBeforeScriptsAndCallbacksMaySendOrCancel) {
    FakeHttpClient http;
    http.respond_json("GET", "/x", 200, "script");
    // Returning nullopt passes the request on to the scripts, so only the request with body "h" is
    // answered here.
    http.set_handler([](const HttpRequest& r) -> std::optional<FakeHttpClient::Answer> {
        if (r.body == "h") return FakeHttpClient::Answer{answer(201, "handler")};
        return std::nullopt;
    });
    std::vector<std::string> log;
    // Declared ahead of the first callback, which captures it by reference. The id is filled in
    // before poll() runs, so the callback cancels the real request.
    RequestId later = 0;
    http.send(request("GET", "/x", "h"), [&](const HttpResponse& r) {
        log.push_back(r.body);
        http.cancel(later);  // due in this same poll, must not run
        http.send(get("/x"), [&](const HttpResponse& r2) { log.push_back("next " + r2.body); });
    });
    later = http.send(get("/x"), [&](const HttpResponse&) { log.push_back("cancelled ran"); });
    http.poll();
    EXPECT_EQ(log, std::vector<std::string>{"handler"});
    // The request sent from within the callback was not answered in the same poll; it waits for
    // this one.
    http.poll();
    EXPECT_EQ(log, (std::vector<std::string>{"handler", "next script"}));
}

TEST(FakeHttpClient, CallbackMayDestroyTheClient) {
    auto http = std::make_unique<FakeHttpClient>();
    http->respond_json("GET", "/x", 200, "{}");
    int ran = 0;
    // The reset happens while poll() is still on the stack, so poll() must not touch the client's
    // members after such a callback returns.
    http->send(get("/x"), [&](const HttpResponse&) {
        ++ran;
        http.reset();
    });
    http->send(get("/x"), [&](const HttpResponse&) { ++ran; });
    http->poll();
    EXPECT_EQ(ran, 1);  // the second answer went with the client
    EXPECT_FALSE(http);
}

TEST(FakeHttpClient, DownloadWritesOnlyGoodAnswers) {
    wz::test::TempDir dir;
    FakeHttpClient http;
    http.respond("GET", "/ok.png", answer(200, "PNG"));
    http.respond("GET", "/gone.png", answer(404, "nope"));
    std::vector<int> statuses;
    http.download(get("/ok.png"), (dir / "ok.png").string(), [&](const HttpResponse& r) { statuses.push_back(r.status); });
    http.download(get("/gone.png"), (dir / "gone.png").string(), [&](const HttpResponse& r) { statuses.push_back(r.status); });
    // The file appears during poll(), together with the callback, and not at the call to
    // download().
    EXPECT_FALSE(std::filesystem::exists(dir / "ok.png"));
    http.poll();
    // A 404 still reaches its callback with the status; it just leaves no file.
    EXPECT_EQ(statuses, (std::vector<int>{200, 404}));
    std::ifstream in(dir / "ok.png");
    std::string body((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(body, "PNG");
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.png"));
    EXPECT_EQ(http.requests()[0].file_path, (dir / "ok.png").string());
}

}  // namespace
}  // namespace wz::platform
