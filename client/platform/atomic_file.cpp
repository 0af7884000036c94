/*
 * Replaces, reads and sets aside whole files through POSIX calls, turning each failed call into an
 * error that carries the errno text. A write goes to a temp file in the same directory, because
 * rename cannot cross file systems, and takes the target's name only once its bytes are on disk.
 * The temp name starts with a marker shared with the stale file cleanup, so the two must stay in
 * step.
 */
#include "client/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace wz::platform::detail {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMarker = ".tmp-";

std::string errno_text(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

fs::path parent_or_dot(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// write may accept fewer bytes than asked, so the view shrinks by what was taken: of 10000 bytes,
// a return of 4096 leaves 5904 for the next round. Empty data succeeds without a call.
wz::Status write_all(int fd, std::string_view data, const fs::path& path) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return wz::failure(errno_text("cannot write", path));
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return wz::success();
}

}  // namespace

wz::Status write_file_atomically(const fs::path& path, std::string_view contents, mode_t mode) {
    std::string temp = path.string() + std::string(kTempMarker) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return wz::failure(errno_text("cannot create a temp file beside", path));

    // The message argument is built before this runs, so close and unlink cannot overwrite the
    // errno it reports.
    auto fail = [&](wz::Error e) -> wz::Status {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return e;
    };
    // mkstemp creates the file with mode 0600; fchmod sets the requested mode exactly, unaffected
    // by the umask.
    if (::fchmod(fd, mode) != 0) return fail(wz::failure(errno_text("cannot set the mode of", temp)));
    if (auto s = write_all(fd, contents, temp); !s.ok()) return fail(s.error());
    if (::fsync(fd) != 0) return fail(wz::failure(errno_text("cannot fsync", temp)));
    int rc = ::close(fd);
    // Cleared before the result is checked, so fail does not close the descriptor a second time.
    fd = -1;
    if (rc != 0) return fail(wz::failure(errno_text("cannot close", temp)));
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(wz::failure(errno_text("cannot rename " + temp + " to", path)));

    // Without this the rename itself may not survive a power cut.
    fs::path dir = parent_or_dot(path);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on an error means the new contents are already in place but may not be durable.
    if (dfd < 0) return wz::failure(errno_text("cannot open directory", dir));
    rc = ::fsync(dfd);
    ::close(dfd);
    if (rc != 0) return wz::failure(errno_text("cannot fsync directory", dir));
    return wz::success();
}

wz::Result<std::optional<std::string>> read_whole_file(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<std::string>{};
        return wz::failure(errno_text("cannot open", path));
    }
    std::string data;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is taken before close, which may change errno.
            auto e = wz::failure(errno_text("cannot read", path));
            ::close(fd);
            return e;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(data));
}

wz::Result<fs::path> move_aside(const fs::path& path, std::string_view why) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::string base = path.string() + ".corrupt-" + stamp;
    fs::path target = base;
    std::error_code ec;
    // rename would silently replace an earlier set-aside file, so a second move within the same
    // second gets "-1", the next "-2". If exists itself fails it returns false, which ends the
    // loop.
    for (int i = 1; fs::exists(target, ec); ++i) target = base + "-" + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return wz::failure(errno_text("cannot move aside", path));
    std::fprintf(stderr, "Unreadable file %s (%.*s) moved to %s; starting empty\n", path.c_str(),
                 static_cast<int>(why.size()), why.data(), target.c_str());
    return target;
}

// Must not run during a write to the same path, since it would delete the temp file still in use.
// A directory that cannot be opened yields no entries.
void remove_stale_temp_files(const fs::path& path) {
    std::error_code ec;
    std::string prefix = path.filename().string() + std::string(kTempMarker);
    for (const auto& entry : fs::directory_iterator(parent_or_dot(path), ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) fs::remove(entry.path(), ec);
    }
}

}  // namespace wz::platform::detail
