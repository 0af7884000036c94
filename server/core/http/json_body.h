#pragma once
// JSON request bodies with size and nesting limits; the error text names the
// problem and the position, ready for a 400 answer.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace wz::server {

struct JsonLimits {
    std::size_t max_bytes = 256 * 1024;
    std::size_t max_depth = 32;
};

wz::Result<nlohmann::json> parse_json_body(std::string_view body, const JsonLimits& limits = {});

}  // namespace wz::server
