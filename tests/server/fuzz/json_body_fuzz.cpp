// JSON bodies within size and depth limits: errors are values, and a parsed
// body's text form is stable under another parse.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/core/http/json_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto parsed = wz::server::parse_json_body(input, wz::server::JsonLimits{1 << 16, 16});
    if (!parsed.ok()) return 0;
    std::string dumped = parsed->dump();
    auto again = wz::server::parse_json_body(dumped, wz::server::JsonLimits{1 << 20, 16});
    // Compared as text: a number beyond double range dumps as null, which is stable.
    if (!again.ok() || again->dump() != dumped) std::abort();
    return 0;
}
