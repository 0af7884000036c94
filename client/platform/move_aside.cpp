/*
 * Renames an unreadable file to a name with a UTC timestamp, logs the move and returns the new
 * path, or a failure with the system's reason.
 */
#include "client/platform/move_aside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace wz::platform::detail {
namespace fs = std::filesystem;

wz::Result<fs::path> move_aside(const fs::path& path, std::string_view why) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::string base = path.string() + ".corrupt-" + stamp;
    fs::path target = base;
    std::error_code ec;
    // A name already taken gets -1, then -2 and so on, because rename would silently replace an
    // existing file and lose an earlier copy.
    for (int i = 1; fs::exists(target, ec); ++i) target = base + "-" + std::to_string(i);
    if (std::rename(path.c_str(), target.c_str()) != 0)
        return wz::failure("cannot move aside " + path.string() + ": " + std::strerror(errno));
    std::fprintf(stderr, "Unreadable file %s (%.*s) moved to %s; starting empty\n", path.c_str(),
                 static_cast<int>(why.size()), why.data(), target.c_str());
    return target;
}

}  // namespace wz::platform::detail
