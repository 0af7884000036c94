/*
 * Moves request lines from the threads that append them to a sink. append() copies a stamped line
 * into the calling thread's Ring; drain(), run at intervals by the writer thread and once more by
 * stop(), gathers the rings into batch_ and passes it to the sink in one write. Lines lost to a
 * full ring are counted in that ring, lines lost to a failing sink in retired_drops_, and drain()
 * adds the two up for its report.
 */
#include "server/core/request_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "server/core/log.h"

namespace wz::server {

// head and tail count bytes since the start and are not wrapped; only put() and take() reduce them
// modulo capacity. head - tail is thus the number of bytes waiting, and a full ring cannot be
// confused with an empty one.
struct RequestLog::Ring {
    explicit Ring(std::size_t size) : data(new char[size]), capacity(size) {}

    void put(std::uint64_t at, std::string_view bytes) {
        std::size_t offset = at % capacity;
        // Copies up to the end of the buffer, then the rest from its start: with capacity 10, 5
        // bytes at 28 go to offsets 8, 9, 0, 1 and 2.
        std::size_t first = std::min(bytes.size(), capacity - offset);
        std::memcpy(data.get() + offset, bytes.data(), first);
        std::memcpy(data.get(), bytes.data() + first, bytes.size() - first);
    }
    void take(std::uint64_t from, std::uint64_t to, std::string& out) const {
        std::size_t offset = from % capacity;
        std::size_t length = to - from;
        std::size_t first = std::min(length, capacity - offset);
        out.append(data.get() + offset, first);
        out.append(data.get(), length - first);
    }

    std::unique_ptr<char[]> data;
    const std::size_t capacity;
    // head and dropped are written by the owning thread only, tail by the writer only.
    alignas(64) std::atomic<std::uint64_t> head{0};
    std::atomic<std::uint64_t> dropped{0};
    alignas(64) std::atomic<std::uint64_t> tail{0};
};

namespace {

// "2027-01-03T11:07:39.123Z"; the part up to the second is formatted once a second per thread.
constexpr std::size_t kStampSize = 24;
void utc_stamp(char* out) {
    thread_local std::time_t cached_second = -1;
    thread_local char cached[64];
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cached_second) {
        std::tm utc{};
        gmtime_r(&now.tv_sec, &utc);
        std::snprintf(cached, sizeof cached, "%04d-%02d-%02dT%02d:%02d:%02d.", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        cached_second = now.tv_sec;
    }
    // The cached part is 20 characters, ending in the dot; the milliseconds and the Z fill the
    // other four.
    std::memcpy(out, cached, 20);
    int ms = static_cast<int>(now.tv_nsec / 1000000);
    out[20] = static_cast<char>('0' + ms / 100);
    out[21] = static_cast<char>('0' + ms / 10 % 10);
    out[22] = static_cast<char>('0' + ms % 10);
    out[23] = 'Z';
}

std::uint64_t lines_in(std::string_view bytes) {
    return static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

RequestLog::RequestLog(std::unique_ptr<LogSink> sink, RequestLogOptions options, Notice notice)
    : sink_(std::move(sink)),
      options_(options),
      notice_(notice ? std::move(notice) : Notice([](std::string_view text) { log_line(text); })) {}

RequestLog::~RequestLog() { stop(); }

void RequestLog::start() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void RequestLog::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    // Runs after the join to pick up what was appended since the thread's last pass.
    drain(Clock::now());
}

void RequestLog::run() {
    while (!stopping_) {
        drain(Clock::now());
        std::this_thread::sleep_for(options_.flush_interval);
    }
}

bool RequestLog::append(std::string_view text) {
    Ring& ring = rings_.local([this] { return Ring(options_.buffer_bytes); });
    char stamp[kStampSize + 1];
    utc_stamp(stamp);
    stamp[kStampSize] = ' ';
    const std::size_t size = sizeof stamp + text.size() + 1;
    std::uint64_t head = ring.head.load(std::memory_order_relaxed);
    std::uint64_t tail = ring.tail.load(std::memory_order_acquire);
    // With capacity 100, head 250 and tail 180, 30 bytes are free: a text of 4 takes 25 + 4 + 1 =
    // 30 and fits, one of 5 is dropped.
    if (ring.capacity - (head - tail) < size) {
        ring.dropped.store(ring.dropped.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return false;
    }
    ring.put(head, {stamp, sizeof stamp});
    ring.put(head + sizeof stamp, text);
    ring.put(head + sizeof stamp + text.size(), "\n");
    // One store after all three puts, with release order, so the writer never sees part of a line.
    ring.head.store(head + size, std::memory_order_release);
    return true;
}

void RequestLog::drain(Clock::time_point now) {
    std::lock_guard writer(drain_mutex_);
    batch_.clear();
    std::uint64_t drops_in_rings = 0;
    rings_.visit([&](Ring& ring, bool thread_ended) {
        std::uint64_t tail = ring.tail.load(std::memory_order_relaxed);
        std::uint64_t head = ring.head.load(std::memory_order_acquire);
        ring.take(tail, head, batch_);
        // Frees the space only after take() has copied it; append() may overwrite it from here on.
        ring.tail.store(head, std::memory_order_release);
        std::uint64_t drops = ring.dropped.load(std::memory_order_relaxed);
        if (thread_ended) {
            // This ring is about to be forgotten, so its drops move to retired_drops_ to keep them
            // in the total.
            retired_drops_ += drops;
            return false;
        }
        drops_in_rings += drops;
        return true;
    });
    if (failing_ && now < retry_at_) {
        // The rings were still emptied, so they do not fill up just because the sink is down;
        // these lines count as dropped.
        retired_drops_ += lines_in(batch_);
        return;
    }
    std::uint64_t total_drops = retired_drops_ + drops_in_rings;
    // Counted before the report line below is added, so a failed write does not count that as a
    // lost line.
    std::uint64_t lines = lines_in(batch_);
    if (total_drops > reported_drops_ && now >= next_drop_report_) {
        char stamp[kStampSize];
        utc_stamp(stamp);
        batch_.append(stamp, kStampSize);
        batch_ += " request log: " + std::to_string(total_drops - reported_drops_) + " lines dropped (" +
                  std::to_string(total_drops) + " since start)\n";
        reported_drops_ = total_drops;
        next_drop_report_ = now + options_.drop_report_interval;
    }
    if (batch_.empty()) return;
    if (int error = sink_->write(batch_)) {
        retired_drops_ += lines;
        if (!failing_) {
            notice_("request log " + sink_->name() + ": " + std::strerror(error) +
                    "; its lines are dropped until a write succeeds (tried again every " +
                    std::to_string(options_.retry_after.count() / 1000) + " s)");
        }
        failing_ = true;
        retry_at_ = now + options_.retry_after;
        return;
    }
    if (failing_) {
        failing_ = false;
        notice_("request log " + sink_->name() + ": written again");
    }
}

std::uint64_t RequestLog::dropped() const {
    std::uint64_t total = 0;
    rings_.visit([&](const Ring& ring) { total += ring.dropped.load(std::memory_order_relaxed); });
    return total + retired_drops_;
}

}  // namespace wz::server
