#pragma once
// Where the request log's bytes end up. The writer thread is the only caller.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace wz::server {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Appends the bytes; 0, or the errno of the write that failed.
    virtual int write(std::string_view bytes) = 0;
    virtual std::string name() const = 0;  // for notices
};

// A file that is renamed to <file>.1 (older ones shift up to <file>.<keep>,
// the oldest is removed) before it would grow past max_bytes, so a loaded
// server holds at most (keep + 1) × max_bytes of log. The file is opened on
// first write and again after a failed one.
class RotatingFileSink : public LogSink {
public:
    RotatingFileSink(std::filesystem::path file, std::uint64_t max_bytes, unsigned keep);
    ~RotatingFileSink() override;
    int write(std::string_view bytes) override;
    std::string name() const override { return file_.string(); }

private:
    int open();
    void close();
    int rotate();

    std::filesystem::path file_;
    std::uint64_t max_bytes_;
    unsigned keep_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace wz::server
