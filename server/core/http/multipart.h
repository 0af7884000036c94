#pragma once
// multipart/form-data bodies (avatar uploads). The boundary comes from the
// Content-Type header; the closing delimiter may or may not be followed by
// CRLF. Part headers are limited in number and size; data is binary-safe.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::server {

struct Part {
    std::string name, filename, content_type, data;
};

struct MultipartLimits {
    std::size_t max_parts = 16;
    std::size_t max_header_bytes = 4096;  // per part
    std::size_t max_body_bytes = 8 << 20;
};

wz::Result<std::vector<Part>> parse_multipart(std::string_view body, std::string_view content_type_header,
                                              const MultipartLimits& limits = {});

// The first part with that field name.
const Part* find_part(const std::vector<Part>& parts, std::string_view name);

}  // namespace wz::server
