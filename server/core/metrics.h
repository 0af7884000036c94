#pragma once
// Request counts and latency histograms per endpoint and status class, plus
// gauges the services set (players in the current round …), rendered in the
// Prometheus text format for GET /metrics. Thread-safe.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace wz::server {

class Metrics {
public:
    // endpoint is the route label ("GET /api/board"), never the raw path.
    void observe(std::string_view endpoint, int status, std::int64_t latency_us);
    // name must match [a-zA-Z_:][a-zA-Z0-9_:]*; help is written as # HELP.
    void set_gauge(std::string_view name, double value, std::string_view help = "");
    void add_counter(std::string_view name, double delta = 1, std::string_view help = "");
    std::string render() const;

    static const std::vector<double>& latency_buckets_seconds();

private:
    struct Series {
        std::uint64_t count = 0;
        double sum_seconds = 0;
        std::vector<std::uint64_t> buckets;  // cumulative at render time
    };
    struct Named {
        double value = 0;
        std::string help;
    };
    mutable std::mutex mutex_;
    std::map<std::tuple<std::string, int>, Series> requests_;  // (endpoint, status)
    std::map<std::string, Named, std::less<>> gauges_;
    std::map<std::string, Named, std::less<>> counters_;
};

}  // namespace wz::server
