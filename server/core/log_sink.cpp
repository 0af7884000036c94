/*
 * Appends bytes to a file by descriptor and rotates it by size. write() opens the file when
 * needed, rotates when the new bytes would not fit, then loops until they are all written. fd_ is
 * -1 while nothing is open, and size_ tracks the open file's length.
 */
#include "server/core/log_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace wz::server {

RotatingFileSink::RotatingFileSink(std::filesystem::path file, std::uint64_t max_bytes, unsigned keep)
    : file_(std::move(file)), max_bytes_(max_bytes), keep_(keep) {}

RotatingFileSink::~RotatingFileSink() { close(); }

int RotatingFileSink::open() {
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd_ < 0) return errno;
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return 0;
}

void RotatingFileSink::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int RotatingFileSink::rotate() {
    close();
    auto numbered = [this](unsigned n) { return file_.string() + "." + std::to_string(n); };
    if (keep_ == 0) {
        if (::unlink(file_.c_str()) != 0 && errno != ENOENT) return errno;
    } else {
        std::remove(numbered(keep_).c_str());
        // Highest number first, so no rename overwrites a file still to be moved: with keep_ 3, .2
        // becomes .3, then .1 becomes .2.
        for (unsigned n = keep_; n > 1; --n) std::rename(numbered(n - 1).c_str(), numbered(n).c_str());
        if (std::rename(file_.c_str(), numbered(1).c_str()) != 0 && errno != ENOENT) return errno;
    }
    return open();
}

int RotatingFileSink::write(std::string_view bytes) {
    if (fd_ < 0) {
        if (int error = open()) return error;
    }
    // An empty file is never rotated, so a batch larger than max_bytes_ still gets written.
    if (size_ > 0 && size_ + bytes.size() > max_bytes_) {
        if (int error = rotate()) return error;
    }
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int error = n < 0 ? errno : ENOSPC;
            close();
            return error;
        }
        size_ += static_cast<std::uint64_t>(n);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace wz::server
