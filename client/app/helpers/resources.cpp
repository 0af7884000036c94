#include "client/app/helpers/resources.h"

#include <optional>

namespace wz::app {
namespace {

std::optional<std::filesystem::path>& chosen() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

}  // namespace

const std::filesystem::path& resources_dir() {
    static const std::filesystem::path checkout = WZ_RESOURCES_DIR;
    return chosen() ? *chosen() : checkout;
}

void set_resources_dir(std::filesystem::path dir) { chosen() = std::move(dir); }

std::filesystem::path default_resources_dir(const std::filesystem::path& program) {
    std::error_code ec;
    // argv[0] may be a bare name found on PATH; /proc names the real file.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) executable = std::filesystem::absolute(program, ec);
    const auto beside = executable.parent_path() / "resources";
    if (!ec && std::filesystem::is_directory(beside, ec)) return beside;
    return WZ_RESOURCES_DIR;
}

}  // namespace wz::app
