#pragma once
// Durable file replacement shared by the file-backed stores. Internal to the
// platform layer.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::platform::detail {

// Writes a temp file beside path, fsyncs it, renames it over path and fsyncs
// the directory, so a crash leaves either the old or the new file.
wz::Status write_file_atomically(const std::filesystem::path& path, std::string_view contents,
                                 mode_t mode);

// nullopt when the file does not exist; an error when it exists but cannot be read.
wz::Result<std::optional<std::string>> read_whole_file(const std::filesystem::path& path);

// Renames a bad file to "<path>.corrupt-<UTC timestamp>" and prints one
// console line naming both paths. Returns the new path.
wz::Result<std::filesystem::path> move_aside(const std::filesystem::path& path, std::string_view why);

// Temp files left by a write that was killed half way.
void remove_stale_temp_files(const std::filesystem::path& path);

}  // namespace wz::platform::detail
