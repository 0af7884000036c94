// The hedged request on the manual clock: which answer becomes the one
// event, when the second copy goes out, and what happens after the owner has
// gone. Driven through the Classic status request, whose data is small.
#include <gtest/gtest.h>

#include "client/app/api/hedgedRequest.h"
#include "client/app/api/legacyClassic.h"
#include "tests/api_game/api_fixture.h"

namespace wz::app {
namespace {

using namespace testing;
using platform::FakeHttpClient;
using platform::HttpResponse;

// This token has nothing to encode, so it appears unchanged in the URL.
constexpr const char* kUrl = "https://legacy.test/api/status?access_token=tok";
const std::string kStatus = R"({"Players":4,"Time":61000})";

// Same client setup as the Classic tests, with typed as the decoded view of events. Both lists and
// event_ms grow together, so index 0 means the same event in each.
class Hedged : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        store->session.setValue("token", std::string("tok"));
        classic = std::make_unique<LegacyClassic>(http, *engine, store->session, "https://legacy.test");
        classic->setEventListener(recorder(typed));
    }
    std::unique_ptr<LegacyClassic> classic;
    std::vector<ClassicEvent> typed;
};

TEST_F(Hedged, OneEventFromTheFirstGoodAnswerOrElseFromTheSecondCopy) {
    struct Copy {
        HttpResponse response;
        double after_ms;  // from its own send
    };
    // The second copy goes out 3000 ms after the first, even when the first has failed earlier: a
    // failure at 1000 ms and a second answer taking 500 ms give an event at 3500 ms. The window
    // runs from 10 ms before the computed time to 80 ms after it, here 3490 to 3580. A first copy
    // still pending at 3 s may yet win, as with 5000 ms against 3000 + 4000.
    struct Case {
        const char* name;
        Copy first;
        Copy second;
        int requests;               // copies sent in all
        std::optional<int> code;    // of the one event; nullopt: an error event
        double earliest_ms, latest_ms;  // when that event arrives
        int ignored_lines;          // "First request ignored because of error"
    } cases[] = {
        {"first 200 at 1 s", {answer(200, kStatus), 1000}, {answer(500), 0}, 1, 200, 990, 1080, 0},
        {"first fails at 1 s, second good", {transport_failure(), 1000}, {answer(200, kStatus), 500}, 2, 200, 3490,
         3580, 1},
        {"first fails, second fails too", {transport_failure(), 1000}, {transport_failure(), 500}, 2, std::nullopt,
         3490, 3580, 1},
        {"first 200 at 5 s beats the second", {answer(200, kStatus), 5000}, {answer(200, kStatus), 4000}, 2, 200,
         4990, 5080, 0},
        {"401 twice: the second is the event", {answer(401), 200}, {answer(401), 200}, 2, 401, 3190, 3280, 1},
        {"first 500, second 200 later", {answer(500), 200}, {answer(200, kStatus), 2500}, 2, 200, 5490, 5580, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        typed.clear();
        event_ms.clear();
        console.clear();
        // The transport counts over the whole test, so each case compares with the count before
        // its own call.
        const int before = http.count("GET", kUrl);
        const std::int64_t start = clock.monotonic_ms();
        // The counter n lives inside the handler and starts at 0 for each case: the first request
        // gets the first answer, any later one the second.
        http.set_handler([&, n = 0](const platform::HttpRequest&) mutable -> std::optional<FakeHttpClient::Answer> {
            const Copy& copy = n++ == 0 ? c.first : c.second;
            return FakeHttpClient::Answer{copy.response, polls_for(copy.after_ms)};
        });
        classic->getStatus();
        // Longer than any case needs, so that a second event arriving late would still break the
        // count of one.
        run_ms(20000);
        EXPECT_EQ(http.count("GET", kUrl) - before, c.requests);
        ASSERT_EQ(events.size(), 1u);
        const ApiEvent& e = events[0];
        EXPECT_EQ(e.endpoint, "status");
        // Any HTTP status counts as an answer, even 401; only a transport failure makes an error
        // event. Decoded data exists for 200 alone.
        if (c.code) {
            EXPECT_FALSE(e.isError);
            EXPECT_EQ(e.code, *c.code);
            EXPECT_EQ(typed[0].as<ClassicStatus>() != nullptr, *c.code == 200);
        } else {
            EXPECT_TRUE(e.isError);
            EXPECT_EQ(e.message, "Network error");
        }
        EXPECT_GE(event_ms[0] - start, c.earliest_ms);
        EXPECT_LE(event_ms[0] - start, c.latest_ms);
        EXPECT_EQ(lines("First request ignored because of error"), c.ignored_lines);
    }
}

TEST_F(Hedged, BothCopiesAreIdentical) {
    // Neither copy is ever answered, so both are still in flight when they are compared and no
    // event can arise.
    http.respond("POST", "https://legacy.test/api/answers?access_token=tok&room_id=QW12ER", answer(200), FakeHttpClient::kNever);
    classic->postAnswers({"kot", "żółw"}, std::string("QW12ER"));
    run_ms(3100);
    ASSERT_EQ(http.requests().size(), 2u);
    const auto& a = http.requests()[0].request;
    const auto& b = http.requests()[1].request;
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.url, b.url);
    EXPECT_EQ(a.headers, b.headers);
    EXPECT_EQ(a.body, b.body);
    EXPECT_TRUE(events.empty());
}

// A server that never answers: the transport gives up on each copy after its
// time-out; only the second copy's failure is reported.
TEST_F(Hedged, SilentServerGivesOneEventAfterTheSecondCopysTimeout) {
    http.respond("GET", kUrl, answer(200, kStatus), FakeHttpClient::kNever);
    classic->getStatus();
    run_ms(3100);
    ASSERT_EQ(http.requests().size(), 2u);
    // The client sets the time-out on the request, but the fake does not act on it: the test plays
    // the transport and completes each copy by its id.
    EXPECT_EQ(http.requests()[0].request.timeout_ms, 15000);
    HttpResponse timed_out = transport_failure("Timeout was reached");
    timed_out.timed_out = true;
    // Brings the clock to 15000 ms, when the first copy would time out. The second left at 3000
    // ms, so its own limit is reached at 18000 ms, after the next 3000.
    run_ms(15000 - 3100);
    http.complete(http.requests()[0].id, timed_out);
    run_ms(3000);
    EXPECT_TRUE(events.empty());
    http.complete(http.requests()[1].id, timed_out);
    run_ms(100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isError);
    EXPECT_EQ(events[0].message, "Network error");
    // The message is the same for each transport failure; the transport's own text is found in the
    // response.
    EXPECT_EQ(events[0].response, "Timeout was reached");
    EXPECT_EQ(http.requests().size(), 2u);
}

TEST_F(Hedged, NothingAfterTheOwnerIsGone) {
    engine::Lifetime owner;
    int calls = 0;
    platform::HttpRequest r;
    r.url = "https://legacy.test/x";
    http.respond("GET", r.url, answer(200), polls_for(1000));
    send_hedged(http, *engine, r, owner.watch(), [&](const HttpResponse&) { ++calls; });
    // Ended while the first copy is in flight. The 5 s that follow cover both its answer at 1000
    // ms and the moment the second copy would be due.
    owner.end();
    run_ms(5000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http.requests().size(), 1u);  // no second copy for nobody

    // A client destroyed with its call in flight: its listener never runs.
    http.respond("GET", kUrl, answer(200, kStatus), polls_for(500));
    classic->getStatus();
    classic.reset();
    run_ms(5000);
    EXPECT_TRUE(events.empty());
}

TEST_F(Hedged, ListenerMayDestroyTheClient) {
    http.respond("GET", kUrl, answer(200, kStatus), polls_for(100));
    // The event is copied before the reset, because the reference may not outlive the client. The
    // client in turn must not touch its own members once the listener has returned.
    classic->setEventListener([&](const ApiEvent& e) {
        events.push_back(e);
        classic.reset();
    });
    classic->getStatus();
    run_ms(5000);
    EXPECT_EQ(events.size(), 1u);
    // The good answer at 100 ms settles the call, so no second copy goes out at 3 s although the
    // clock runs past it.
    EXPECT_EQ(http.requests().size(), 1u);
}

}  // namespace
}  // namespace wz::app
