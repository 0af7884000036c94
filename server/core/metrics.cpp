/*
 * Collects request counts, latencies, counters and gauges in maps under one mutex and renders them
 * as Prometheus text. observe() files each request under its endpoint and status, in at most one
 * latency bucket; render() merges the statuses of an endpoint and turns the buckets into the
 * running totals that the format wants.
 */
#include "server/core/metrics.h"

#include <cassert>
#include <cstdio>
#include <sstream>

namespace wz::server {
namespace {

// A digit may not come first. Only the asserts call this, so builds with NDEBUG leave it unused,
// hence the attribute.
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
    // 17 significant digits let a double be read back exactly, at the price of output such as
    // 0.10000000000000001 for 0.1.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

const std::vector<double>& Metrics::latency_buckets_seconds() {
    static const std::vector<double> buckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                             0.05,   0.1,   0.25,   0.5,   1,    2.5};
    return buckets;
}

void Metrics::observe(std::string_view endpoint, int status, std::int64_t latency_us) {
    double seconds = static_cast<double>(latency_us) / 1e6;
    const auto& bounds = latency_buckets_seconds();
    std::lock_guard lock(mutex_);
    Series& s = requests_[{std::string(endpoint), status}];
    if (s.buckets.empty()) s.buckets.assign(bounds.size(), 0);
    ++s.count;
    s.sum_seconds += seconds;
    // Counts the request in the first bucket whose bound is not below it: 3000 us is 0.003 s,
    // which passes 0.0025 and lands in 0.005. Anything over 2.5 s lands in no bucket and shows
    // only in count and sum.
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        if (seconds <= bounds[i]) {
            ++s.buckets[i];
            break;
        }
    }
}

void Metrics::set_gauge(std::string_view name, double value, std::string_view help) {
    assert(valid_name(name) && "Metrics::set_gauge: use [a-zA-Z_:][a-zA-Z0-9_:]* names");
    std::lock_guard lock(mutex_);
    auto& g = gauges_[std::string(name)];
    g.value = value;
    // An empty help keeps the text given earlier, so later updates may leave it out.
    if (!help.empty()) g.help = help;
}

// Adds to the running value; a name seen for the first time starts from zero. render() declares
// the series a counter, so delta must not be negative.
void Metrics::add_counter(std::string_view name, double delta, std::string_view help) {
    assert(valid_name(name) && "Metrics::add_counter: use [a-zA-Z_:][a-zA-Z0-9_:]* names");
    std::lock_guard lock(mutex_);
    auto& c = counters_[std::string(name)];
    c.value += delta;
    if (!help.empty()) c.help = help;
}

std::string Metrics::render() const {
    std::ostringstream out;
    const auto& bounds = latency_buckets_seconds();
    // Held until the text is complete, so all the figures come from one moment; observe() and the
    // setters wait meanwhile.
    std::lock_guard lock(mutex_);
    out << "# HELP wz_http_requests_total Requests answered, by endpoint and status.\n"
           "# TYPE wz_http_requests_total counter\n";
    for (const auto& [key, s] : requests_) {
        out << "wz_http_requests_total{endpoint=\"" << label(std::get<0>(key)) << "\",status=\"" << std::get<1>(key)
            << "\"} " << s.count << '\n';
    }
    out << "# HELP wz_http_request_duration_seconds Time from request read to response queued.\n"
           "# TYPE wz_http_request_duration_seconds histogram\n";
    // Histograms per endpoint, all statuses together.
    std::map<std::string, Series> by_endpoint;
    for (const auto& [key, s] : requests_) {
        Series& t = by_endpoint[std::get<0>(key)];
        if (t.buckets.empty()) t.buckets.assign(bounds.size(), 0);
        t.count += s.count;
        t.sum_seconds += s.sum_seconds;
        for (std::size_t i = 0; i < bounds.size(); ++i) t.buckets[i] += s.buckets[i];
    }
    for (const auto& [endpoint, s] : by_endpoint) {
        std::string l = label(endpoint);
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            // Each line counts all requests up to its bound: stored buckets 2, 0, 3 come out as 2,
            // 2, 5.
            cumulative += s.buckets[i];
            out << "wz_http_request_duration_seconds_bucket{endpoint=\"" << l << "\",le=\"" << number(bounds[i])
                << "\"} " << cumulative << '\n';
        }
        // Uses count rather than the running total, because requests slower than the last bound
        // are in no bucket.
        out << "wz_http_request_duration_seconds_bucket{endpoint=\"" << l << "\",le=\"+Inf\"} " << s.count << '\n';
        out << "wz_http_request_duration_seconds_sum{endpoint=\"" << l << "\"} " << number(s.sum_seconds) << '\n';
        out << "wz_http_request_duration_seconds_count{endpoint=\"" << l << "\"} " << s.count << '\n';
    }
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
