#pragma once
// D/analytics.jsonl: one JSON object per line, appended by one writer thread.
// Lines that arrive while a write is in progress go out together and share
// one fsync; each batch's callers are told only after the fsync, so an
// acknowledged event is on disk.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/result.h"

namespace wz::providers {

class AnalyticsLog {
public:
    using Done = std::function<void(wz::Status)>;

    // Creates the file (mode 0600) when absent.
    static wz::Result<std::unique_ptr<AnalyticsLog>> open(const std::filesystem::path& file);
    ~AnalyticsLog();  // stop()

    // Each line must be one JSON text without a newline. Thread-safe; `done`
    // runs on the writer thread (or at once with a failure after stop()).
    void append(std::vector<std::string> lines, Done done);
    // Writes what is queued, refuses what comes after, joins the thread.
    void stop();

private:
    AnalyticsLog(int fd, std::filesystem::path file);
    void run();

    struct Item {
        std::vector<std::string> lines;
        Done done;
    };
    const int fd_;
    const std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace wz::providers
