#pragma once
// Setting aside a file the platform stores cannot read. Internal to the
// platform layer.
#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace wz::platform::detail {

// Renames a bad file to "<path>.corrupt-<UTC timestamp>" and prints one
// console line naming both paths. Returns the new path.
wz::Result<std::filesystem::path> move_aside(const std::filesystem::path& path, std::string_view why);

}  // namespace wz::platform::detail
