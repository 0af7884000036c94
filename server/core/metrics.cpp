/*
 * Counts requests per thread and renders everything as Prometheus text. observe() finds or creates
 * the calling thread's series for an endpoint and status and bumps its atomics; render() sums the
 * series of all threads into local totals and prints them. Gauges and counters set by name take a
 * simpler path: two maps under named_mutex_, both changed through update_named(). Values may move
 * while render() reads them, so its output is not one instant's snapshot.
 */
#include "server/core/metrics.h"

#include <cassert>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace wz::server {
namespace {

// Only the assert in update_named() uses it, so it goes unused in a build with NDEBUG. A digit is
// accepted anywhere but first: "a1" passes, "1a" does not.
[[maybe_unused]] bool valid_name(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        if (!alpha && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Label values are escaped the Prometheus way.
std::string label(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

std::string number(double v) {
    char buf[64];
    // 17 significant digits are enough for any finite double to be read back exactly.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

const std::vector<double>& Metrics::latency_buckets_seconds() {
    static const std::vector<double> buckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                             0.05,   0.1,   0.25,   0.5,   1,    2.5};
    assert(buckets.size() == kBuckets);
    return buckets;
}

void Metrics::observe(std::string_view endpoint, int status, std::int64_t latency_us) {
    // A Shard holds a mutex and cannot be moved; the lambda's returned value is constructed
    // directly in the slot.
    Shard& shard = shards_.local([] { return Shard{}; });
    // No lock is needed here: only this thread inserts into its own map, and render() only reads
    // it.
    auto by_endpoint = shard.series.find(endpoint);
    Series* series = nullptr;
    if (by_endpoint != shard.series.end()) {
        if (auto it = by_endpoint->second.find(status); it != by_endpoint->second.end()) series = it->second.get();
    }
    if (!series) {
        // Inserting changes the tree that render() may be walking, so it has to take `adding`.
        std::lock_guard lock(shard.adding);
        auto& slot = shard.series[std::string(endpoint)][status];
        slot = std::make_unique<Series>();
        series = slot.get();
    }
    // A separate load and store is enough, without an atomic add, because only the owning thread
    // writes these values.
    auto bump = [](std::atomic<std::uint64_t>& value, std::uint64_t by) {
        value.store(value.load(std::memory_order_relaxed) + by, std::memory_order_relaxed);
    };
    // A negative latency counts as 0 and lands in the first bucket.
    std::uint64_t us = latency_us > 0 ? static_cast<std::uint64_t>(latency_us) : 0;
    bump(series->count, 1);
    bump(series->sum_us, us);
    double seconds = static_cast<double>(us) / 1e6;
    const auto& bounds = latency_buckets_seconds();
    for (std::size_t i = 0; i < kBuckets; ++i) {
        // Each request goes into the first bucket that holds it: 3000 us is 0.003 s, above 0.0025,
        // so it counts in the 0.005 one. Over 2.5 s it goes into none and shows only in count and
        // sum_us.
        if (seconds <= bounds[i]) {
            bump(series->buckets[i], 1);
            break;
        }
    }
}

void Metrics::update_named(NamedMap& series, std::string_view name, std::string_view help,
                           const std::function<void(double&)>& change) {
    assert(valid_name(name) && "Metrics: use [a-zA-Z_:][a-zA-Z0-9_:]* names");
    std::lock_guard lock(named_mutex_);
    auto& n = series[std::string(name)];
    change(n.value);
    // An empty help keeps the text from an earlier call.
    if (!help.empty()) n.help = help;
}

void Metrics::set_gauge(std::string_view name, double value, std::string_view help) {
    update_named(gauges_, name, help, [value](double& v) { v = value; });
}

void Metrics::add_counter(std::string_view name, double delta, std::string_view help) {
    update_named(counters_, name, help, [delta](double& v) { v += delta; });
}

void Metrics::set_counter(std::string_view name, double value, std::string_view help) {
    update_named(counters_, name, help, [value](double& v) { v = value; });
}

std::string Metrics::render() const {
    struct Sum {
        std::uint64_t count = 0, sum_us = 0;
        std::array<std::uint64_t, kBuckets> buckets{};
        void add(const Series& s) {
            count += s.count.load(std::memory_order_relaxed);
            sum_us += s.sum_us.load(std::memory_order_relaxed);
            for (std::size_t i = 0; i < kBuckets; ++i) buckets[i] += s.buckets[i].load(std::memory_order_relaxed);
        }
        void add(const Sum& s) {
            count += s.count;
            sum_us += s.sum_us;
            for (std::size_t i = 0; i < kBuckets; ++i) buckets[i] += s.buckets[i];
        }
    };
    std::map<std::string, std::map<int, Sum>> requests;
    // The const visit removes nothing, so the counts of threads that have ended stay in the
    // totals.
    shards_.visit([&](const Shard& shard) {
        std::lock_guard lock(shard.adding);
        for (const auto& [endpoint, statuses] : shard.series) {
            auto& sums = requests[endpoint];
            for (const auto& [status, series] : statuses) sums[status].add(*series);
        }
    });
    std::ostringstream out;
    const auto& bounds = latency_buckets_seconds();
    out << "# HELP wz_http_requests_total Requests answered, by endpoint and status.\n"
           "# TYPE wz_http_requests_total counter\n";
    for (const auto& [endpoint, statuses] : requests) {
        for (const auto& [status, s] : statuses) {
            out << "wz_http_requests_total{endpoint=\"" << label(endpoint) << "\",status=\"" << status << "\"} "
                << s.count << '\n';
        }
    }
    out << "# HELP wz_http_request_duration_seconds Time from request read to response queued.\n"
           "# TYPE wz_http_request_duration_seconds histogram\n";
    // Histograms per endpoint, all statuses together.
    for (const auto& [endpoint, statuses] : requests) {
        Sum s;
        for (const auto& [status, one] : statuses) s.add(one);
        std::string l = label(endpoint);
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i < kBuckets; ++i) {
            // Prometheus buckets include all smaller ones, while observe() fills just one: stored
            // 2, 3, 0 prints as 2, 5, 5.
            cumulative += s.buckets[i];
            out << "wz_http_request_duration_seconds_bucket{endpoint=\"" << l << "\",le=\"" << number(bounds[i])
                << "\"} " << cumulative << '\n';
        }
        // The +Inf bucket must cover every request, so it uses the count, which includes those
        // slower than the last bound.
        out << "wz_http_request_duration_seconds_bucket{endpoint=\"" << l << "\",le=\"+Inf\"} " << s.count << '\n';
        out << "wz_http_request_duration_seconds_sum{endpoint=\"" << l << "\"} "
            << number(static_cast<double>(s.sum_us) / 1e6) << '\n';
        out << "wz_http_request_duration_seconds_count{endpoint=\"" << l << "\"} " << s.count << '\n';
    }
    std::lock_guard lock(named_mutex_);
    for (const auto& [name, c] : counters_) {
        if (!c.help.empty()) out << "# HELP " << name << ' ' << c.help << '\n';
        out << "# TYPE " << name << " counter\n" << name << ' ' << number(c.value) << '\n';
    }
    for (const auto& [name, g] : gauges_) {
        if (!g.help.empty()) out << "# HELP " << name << ' ' << g.help << '\n';
        out << "# TYPE " << name << " gauge\n" << name << ' ' << number(g.value) << '\n';
    }
    return out.str();
}

}  // namespace wz::server
