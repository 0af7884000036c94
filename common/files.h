#pragma once
// Whole-file reads and crash-safe whole-file replacement, for every program.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::files {

// The whole file. A missing file is an error like any other.
wz::Result<std::string> read(const std::filesystem::path& path);
// nullopt when the file does not exist; an error when it exists but cannot be read.
wz::Result<std::optional<std::string>> read_if_exists(const std::filesystem::path& path);

// Writes a temp file beside path, fsyncs it, renames it over path and fsyncs
// the directory, so a crash leaves either the old or the new file.
wz::Status write_atomically(const std::filesystem::path& path, std::string_view contents, mode_t mode = 0644);

// Temp files beside path left by a write that was killed half way.
void remove_stale_temp_files(const std::filesystem::path& path);

}  // namespace wz::files
