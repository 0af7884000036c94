/*
 * Appends lines to a file from one background thread, so callers don't wait for the disk. append
 * queues lines and a callback under mutex_; run takes the whole queue, writes it, syncs and then
 * calls back. stop sets stopping_ under the same lock, and the thread ends only once the queue is
 * drained.
 */
#include "server/providers/analytics_log.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace wz::providers {

wz::Result<std::unique_ptr<AnalyticsLog>> AnalyticsLog::open(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return wz::failure("cannot open " + file.string() + ": " + std::strerror(errno));
    return std::unique_ptr<AnalyticsLog>(new AnalyticsLog(fd, file));
}

AnalyticsLog::AnalyticsLog(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {
    // Started in the body, when the members run uses are already constructed.
    thread_ = std::thread([this] { run(); });
}

AnalyticsLog::~AnalyticsLog() {
    // The writer must be joined before its descriptor is closed.
    stop();
    ::close(fd_);
}

void AnalyticsLog::append(std::vector<std::string> lines, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queue_.push_back({std::move(lines), std::move(done)});
            wake_.notify_one();
            return;
        }
    }
    // Called without the lock, so a callback that calls append again can't deadlock.
    done(wz::failure("analytics log is closed"));
}

void AnalyticsLog::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    // A second stop(), such as the destructor's, finds nothing to join.
    if (thread_.joinable()) thread_.join();
}

void AnalyticsLog::run() {
    for (;;) {
        std::deque<Item> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            // Emptying queue_ lets append go on during the disk work below, which holds no lock.
            batch.swap(queue_);
        }
        std::string bytes;
        for (const auto& item : batch)
            for (const auto& line : item.lines) bytes.append(line).push_back('\n');
        wz::Status status = wz::success();
        std::size_t written = 0;
        // write may take fewer bytes than asked, so each pass continues at the offset reached.
        while (written < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                status = wz::failure("cannot write " + file_.string() + ": " + std::strerror(errno));
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        if (status && ::fsync(fd_) != 0)
            status = wz::failure("cannot sync " + file_.string() + ": " + std::strerror(errno));
        for (auto& item : batch) item.done(status);
    }
}

}  // namespace wz::providers
