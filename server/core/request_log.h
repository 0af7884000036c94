#pragma once
// The request log: one short line per answered request, written by one
// background thread so a request never waits on a lock or a write.
//
// Each thread that appends owns a bounded byte ring that only it fills and
// only the writer empties, so its lines stay in order and appending takes no
// lock. When the writer falls behind and a ring is full, the line is dropped
// and counted; the count is written into the log and shown by dropped().
// A sink that fails (a full disk) gives one notice, then its lines are
// dropped until a retry succeeds.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/core/log_sink.h"
#include "server/core/per_thread.h"

namespace wz::server {

struct RequestLogOptions {
    std::size_t buffer_bytes = 1 << 20;             // per appending thread
    std::chrono::milliseconds flush_interval{50};   // the writer's pace when idle
    std::chrono::milliseconds retry_after{10000};   // after the sink failed
    std::chrono::milliseconds drop_report_interval{10000};
};

class RequestLog {
public:
    using Clock = std::chrono::steady_clock;
    using Notice = std::function<void(std::string_view)>;

    // notice: where the rare lines about the log itself go (stderr by default).
    RequestLog(std::unique_ptr<LogSink> sink, RequestLogOptions options = {}, Notice notice = {});
    ~RequestLog();  // stop()
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Starts the writer thread; without it nothing is written until drain().
    void start();
    // Writes what is buffered and ends the writer thread.
    void stop();

    // From any thread, never blocks: "<UTC time> <text>\n", or false and
    // counted when this thread's buffer is full.
    bool append(std::string_view text);
    // One pass of the writer over every buffer.
    void drain(Clock::time_point now);
    std::uint64_t dropped() const;

    struct Ring;

private:
    void run();

    std::unique_ptr<LogSink> sink_;
    RequestLogOptions options_;
    Notice notice_;
    PerThread<Ring> rings_;

    // The writer's own state.
    std::mutex drain_mutex_;
    std::string batch_;
    std::atomic<std::uint64_t> retired_drops_{0};  // of rings gone, and of lines the sink refused
    std::uint64_t reported_drops_ = 0;
    Clock::time_point next_drop_report_{};
    bool failing_ = false;
    Clock::time_point retry_at_{};

    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace wz::server
