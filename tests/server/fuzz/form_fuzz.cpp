// Query strings and form bodies: never crash, and whatever parses survives
// an encode/parse round trip unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/core/http/forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto parsed = wz::server::parse_form(input, wz::server::FormLimits{4096, 64, 256, 4096});
    if (!parsed.ok()) return 0;
    std::string again;
    for (const auto& [name, value] : parsed.value()) {
        if (!again.empty()) again += '&';
        again += wz::server::url_encode(name) + "=" + wz::server::url_encode(value);
    }
    auto reparsed = wz::server::parse_form(again, wz::server::FormLimits{1 << 20, 64, 1024, 1 << 16});
    if (!reparsed.ok() || reparsed.value() != parsed.value()) std::abort();
    return 0;
}
