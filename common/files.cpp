/*
 * Reads whole files and replaces them through a temp file, using POSIX calls whose failures become
 * error Results carrying the path and the errno text. Both readers open the file themselves and
 * hand the descriptor to read_open, which closes it. write_atomically completes the contents under
 * a temp name before the rename, and remove_stale_temp_files finds leftovers by the same name
 * marker.
 */
#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wz::files {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMarker = ".tmp-";

wz::Error errno_failure(const fs::path& path, const std::string& what) {
    return wz::failure(path.string() + ": " + what + ": " + std::strerror(errno));
}

fs::path parent_or_dot(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Closes fd on every path out.
wz::Result<std::string> read_open(int fd, const fs::path& path) {
    std::string data;
    struct stat st {};
    // The size is only a hint for the reservation: the loop reads to end of file, so a file that
    // grows or reports size 0 is still read whole.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Built before the close, which may overwrite errno.
            auto e = errno_failure(path, "cannot read");
            ::close(fd);
            return e;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

wz::Status write_all(int fd, std::string_view data, const fs::path& path) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno_failure(path, "cannot write");
        }
        // write may take only part of the data; the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return wz::success();
}

int fsync_retrying(int fd) {
    int rc;
    do rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

wz::Result<std::string> read(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno_failure(path, "cannot open");
    return read_open(fd, path);
}

wz::Result<std::optional<std::string>> read_if_exists(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as absence; a permission error, for one, stays an error.
        if (errno == ENOENT) return std::optional<std::string>{};
        return errno_failure(path, "cannot open");
    }
    auto data = read_open(fd, path);
    if (!data.ok()) return data.error();
    return std::optional<std::string>(std::move(data).value());
}

wz::Status write_atomically(const fs::path& path, std::string_view contents, mode_t mode) {
    // The temp file shares path's directory, so the rename stays within one file system. mkstemp
    // fills in the six X in place.
    std::string temp = path.string() + std::string(kTempMarker) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno_failure(path, "cannot create a temp file beside it");

    auto fail = [&](wz::Error e) -> wz::Status {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return e;
    };
    // mkstemp creates the file for its owner alone, so the wanted mode is set here; fchmod is not
    // subject to the umask.
    if (::fchmod(fd, mode) != 0) return fail(errno_failure(temp, "cannot set the mode"));
    if (auto s = write_all(fd, contents, temp); !s.ok()) return fail(s.error());
    if (fsync_retrying(fd) != 0) return fail(errno_failure(temp, "cannot fsync"));
    const int rc = ::close(fd);
    // Keeps fail from closing the descriptor twice, when its number may already belong to another
    // file.
    fd = -1;
    if (rc != 0) return fail(errno_failure(temp, "cannot close"));
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno_failure(path, "cannot rename " + temp + " over it"));

    // Without this the rename itself may not survive a power cut.
    const fs::path dir = parent_or_dot(path);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on path already holds the new contents, even when an error is returned.
    if (dfd < 0) return errno_failure(dir, "cannot open the directory");
    const int synced = fsync_retrying(dfd);
    ::close(dfd);
    if (synced != 0) return errno_failure(dir, "cannot fsync the directory");
    return wz::success();
}

void remove_stale_temp_files(const fs::path& path) {
    std::error_code ec;
    // For save.json this matches save.json.tmp-Ab12Cd. A write in progress uses the same prefix,
    // so call this only when none is running for path.
    const std::string prefix = path.filename().string() + std::string(kTempMarker);
    for (const auto& entry : fs::directory_iterator(parent_or_dot(path), ec)) {
        if (entry.path().filename().string().starts_with(prefix)) fs::remove(entry.path(), ec);
    }
}

}  // namespace wz::files
