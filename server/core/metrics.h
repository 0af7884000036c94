#pragma once
// Request counts and latency histograms per endpoint and status class, plus
// gauges the services set (players in the current round …), rendered in the
// Prometheus text format for GET /metrics. Thread-safe; observe() takes no
// lock once a thread has seen an endpoint and status: each thread counts in
// its own series, summed when rendered.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/per_thread.h"

namespace wz::server {

class Metrics {
public:
    // endpoint is the route label ("GET /api/board"), never the raw path.
    void observe(std::string_view endpoint, int status, std::int64_t latency_us);
    // name must match [a-zA-Z_:][a-zA-Z0-9_:]*; help is written as # HELP.
    void set_gauge(std::string_view name, double value, std::string_view help = "");
    void add_counter(std::string_view name, double delta = 1, std::string_view help = "");
    // For a counter kept elsewhere (lines the request log dropped …).
    void set_counter(std::string_view name, double value, std::string_view help = "");
    std::string render() const;

    static const std::vector<double>& latency_buckets_seconds();
    static constexpr std::size_t kBuckets = 12;

private:
    // Written by its thread only; read while rendering.
    struct Series {
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> sum_us{0};
        std::array<std::atomic<std::uint64_t>, kBuckets> buckets{};
    };
    // endpoint -> status -> series. The owning thread reads it without a
    // lock and adds to it under `adding`, which render() takes too.
    struct Shard {
        mutable std::mutex adding;
        std::map<std::string, std::map<int, std::unique_ptr<Series>>, std::less<>> series;
    };
    struct Named {
        double value = 0;
        std::string help;
    };
    PerThread<Shard> shards_;
    using NamedMap = std::map<std::string, Named, std::less<>>;
    void update_named(NamedMap& series, std::string_view name, std::string_view help,
                      const std::function<void(double&)>& change);

    mutable std::mutex named_mutex_;
    NamedMap gauges_;
    NamedMap counters_;
};

}  // namespace wz::server
