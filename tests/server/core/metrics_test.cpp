/*
 * Compares the whole text made by render(), character for character, after several threads have
 * recorded requests and one thread has set a gauge and two counters. Observations go in through
 * observe(), and render() must add them up whatever thread they came from, even one that has
 * already ended. The recording threads are joined before render() is called, so the totals are
 * exact.
 */
#include "server/core/metrics.h"

#include <gtest/gtest.h>

#include <thread>

using namespace wz::server;

TEST(MetricsTest, CountsFromManyThreadsRenderAsOne) {
    Metrics metrics;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                metrics.observe("GET /a", 200, 300);     // bucket 0.0005
                metrics.observe("GET /a", 404, 2000);    // bucket 0.0025
                metrics.observe("GET /b\"", 200, 5000000);  // past every bound
            }
        });
    }
    for (auto& t : threads) t.join();
    metrics.set_gauge("wz_g", 1.5, "A gauge.");
    metrics.add_counter("wz_c", 2);
    metrics.set_counter("wz_set", 9, "Kept elsewhere.");

    std::string expected =
        "# HELP wz_http_requests_total Requests answered, by endpoint and status.\n"
        "# TYPE wz_http_requests_total counter\n"
        "wz_http_requests_total{endpoint=\"GET /a\",status=\"200\"} 300\n"
        "wz_http_requests_total{endpoint=\"GET /a\",status=\"404\"} 300\n"
        "wz_http_requests_total{endpoint=\"GET /b\\\"\",status=\"200\"} 300\n"
        "# HELP wz_http_request_duration_seconds Time from request read to response queued.\n"
        "# TYPE wz_http_request_duration_seconds histogram\n";
    // The endpoint is pasted in as it stands, so a caller passes it with its quote already
    // escaped, the way render() prints it.
    auto histogram = [](std::string endpoint, std::vector<int> buckets, int count, std::string sum) {
        std::string out;
        const char* bounds[] = {"0.00050000000000000001", "0.001", "0.0025000000000000001", "0.0050000000000000001",
                                "0.01", "0.025000000000000001", "0.050000000000000003", "0.10000000000000001",
                                "0.25", "0.5", "1", "2.5"};
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            out += "wz_http_request_duration_seconds_bucket{endpoint=\"" + endpoint + "\",le=\"" + bounds[i] + "\"} " +
                   std::to_string(buckets[i]) + "\n";
        }
        out += "wz_http_request_duration_seconds_bucket{endpoint=\"" + endpoint + "\",le=\"+Inf\"} " +
               std::to_string(count) + "\n";
        out += "wz_http_request_duration_seconds_sum{endpoint=\"" + endpoint + "\"} " + sum + "\n";
        out += "wz_http_request_duration_seconds_count{endpoint=\"" + endpoint + "\"} " + std::to_string(count) + "\n";
        return out;
    };
    // Buckets are cumulative: the 300 requests of 0.0003 s count in every bucket from the first,
    // and the 300 of 0.002 s join them from 0.0025 on. The sum is 300 * 0.0003 + 300 * 0.002 =
    // 0.69, printed with 17 significant digits.
    expected += histogram("GET /a", {300, 300, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600}, 600, "0.68999999999999995");
    // 5 s is above the last bound of 2.5, so only +Inf counts these requests; the sum is 300 * 5 =
    // 1500.
    expected += histogram("GET /b\\\"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 300, "1500");
    // Counters are expected before gauges although the gauge was set first, and wz_c has no HELP
    // line because add_counter() was given no text.
    expected +=
        "# TYPE wz_c counter\nwz_c 2\n"
        "# HELP wz_set Kept elsewhere.\n# TYPE wz_set counter\nwz_set 9\n"
        "# HELP wz_g A gauge.\n# TYPE wz_g gauge\nwz_g 1.5\n";
    EXPECT_EQ(metrics.render(), expected);
}

TEST(MetricsTest, AThreadThatEndedStillCounts) {
    Metrics metrics;
    std::thread([&] { metrics.observe("GET /gone", 200, 10); }).join();
    metrics.observe("GET /gone", 200, 10);
    EXPECT_NE(metrics.render().find("wz_http_requests_total{endpoint=\"GET /gone\",status=\"200\"} 2\n"),
              std::string::npos);
}
