// multipart bodies: the first line is the Content-Type header, the rest the body.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/core/http/multipart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t eol = input.find('\n');
    std::string_view type = input.substr(0, eol);
    std::string_view body = eol == std::string_view::npos ? std::string_view{} : input.substr(eol + 1);
    auto parts = wz::server::parse_multipart(body, type, wz::server::MultipartLimits{8, 512, 1 << 16});
    if (!parts.ok()) return 0;
    std::size_t total = 0;
    for (const auto& p : parts.value()) total += p.data.size() + p.name.size();
    // Parts are slices of the body: they can't hold more than it does.
    if (total > body.size() || parts->size() > 8) std::abort();
    return 0;
}
