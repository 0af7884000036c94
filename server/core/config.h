#pragma once
// Settings of one server from a JSON file. Keys are dotted paths into nested
// objects ("http.threads"). Every error names the file and the key, so a
// misconfigured server says exactly what to fix. Getters with a default fail
// only when the key is present with the wrong type.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace wz::server {

class Config {
public:
    static wz::Result<Config> load(const std::filesystem::path& file);
    // source names the origin in messages (a file name in tests).
    static Config from_json(nlohmann::json root, std::string source);

    const std::string& source() const { return source_; }
    const nlohmann::json& root() const { return root_; }
    bool has(std::string_view key) const;

    wz::Result<std::string> require_string(std::string_view key) const;
    wz::Result<std::int64_t> require_int(std::string_view key) const;
    wz::Result<double> require_number(std::string_view key) const;
    wz::Result<bool> require_bool(std::string_view key) const;
    wz::Result<nlohmann::json> require_object(std::string_view key) const;

    wz::Result<std::string> get_string(std::string_view key, std::string fallback) const;
    wz::Result<std::int64_t> get_int(std::string_view key, std::int64_t fallback) const;
    wz::Result<double> get_number(std::string_view key, double fallback) const;
    wz::Result<bool> get_bool(std::string_view key, bool fallback) const;
    wz::Result<std::vector<std::string>> get_strings(std::string_view key, std::vector<std::string> fallback) const;

    // Integer within [min, max] (inclusive), else an error naming the range.
    wz::Result<std::int64_t> get_int_in(std::string_view key, std::int64_t fallback, std::int64_t min,
                                        std::int64_t max) const;
    // A file named by the config, relative to base_dir; read whole. For key
    // files: the config holds the name, never the secret.
    wz::Result<std::string> read_file_setting(std::string_view key, const std::filesystem::path& base_dir) const;

    // Overrides one value (command-line options).
    void set(std::string_view key, nlohmann::json value);

    // "config/legacy.json: key http.threads: <what>"
    wz::Error error_at(std::string_view key, std::string_view what) const;

private:
    const nlohmann::json* find(std::string_view key) const;

    nlohmann::json root_ = nlohmann::json::object();
    std::string source_;
};

}  // namespace wz::server
