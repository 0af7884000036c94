#pragma once
// A fresh data directory laid out as the servers expect at start-up:
// tls/ (CA + server certificate from scripts/make-certs, made once per test
// process and copied), keys/ (Ed25519 legacy-jwt and apple-signing key
// pairs, board-secret, facebook-app-secret). Dictionaries are the caller's:
// build_dictionary(), or add_file()/copy_file() them into dict/. Removed on destruction unless
// WZ_KEEP_TEST_DIRS is set in the environment.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::test {

class TestDataDir {
public:
    static wz::Result<TestDataDir> create();
    TestDataDir(TestDataDir&& other) noexcept;
    TestDataDir& operator=(TestDataDir&&) = delete;
    ~TestDataDir();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path ca_file() const { return path_ / "tls" / "ca.pem"; }

    // Writes relative_path under the directory (parents created).
    wz::Status add_file(const std::filesystem::path& relative_path, std::string_view contents) const;
    wz::Status copy_file(const std::filesystem::path& from, const std::filesystem::path& relative_path) const;
    // dict/NAME.dawg built by the dictionary builder (pass its path from a
    // compile definition) from the given words, one per line.
    wz::Status build_dictionary(const std::filesystem::path& dict_builder, std::string_view name,
                                const std::vector<std::string>& words) const;

private:
    explicit TestDataDir(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// Runs a program to completion (argv[0] is the path); gives its exit code.
// Output goes to log_file when given.
wz::Result<int> run_program(const std::vector<std::string>& argv, const std::filesystem::path& log_file = {});

}  // namespace wz::test
