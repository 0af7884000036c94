/*
 * Recognises a textual PROXY line at the start of a connection's bytes and extracts the client
 * address. The parser keeps no state between calls, so a caller holding an incomplete header calls
 * again with all bytes so far, not just the new ones.
 */
#include "server/core/http/proxy_header.h"

#include <arpa/inet.h>

#include <charconv>
#include <vector>

namespace wz::server {

namespace {

std::vector<std::string_view> split_spaces(std::string_view s) {
    std::vector<std::string_view> parts;
    while (!s.empty()) {
        auto space = s.find(' ');
        parts.push_back(s.substr(0, space));
        if (space == std::string_view::npos) break;
        s.remove_prefix(space + 1);
    }
    return parts;
}

// The copy supplies the terminating null inet_pton needs; 16 bytes hold the larger result, an IPv6
// address.
bool is_address(std::string_view text, int family) {
    std::string copy(text);
    unsigned char out[16];
    return inet_pton(family, copy.c_str(), out) == 1;
}

bool is_port(std::string_view text) {
    // Five digits at most keep the value within unsigned; "0" passes but "080" does not.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= 65535;
}

}  // namespace

std::variant<ProxyHeader, ProxyHeaderIncomplete, ProxyHeaderBad> parse_proxy_header(std::string_view bytes) {
    constexpr std::string_view kSignature = "PROXY ";
    std::size_t compared = std::min(bytes.size(), kSignature.size());
    // Compares only what has arrived: "PRO" may still become a header, while "GET" is rejected at
    // once.
    if (bytes.substr(0, compared) != kSignature.substr(0, compared)) return ProxyHeaderBad{};
    auto end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
        if (bytes.size() >= kProxyHeaderMax) return ProxyHeaderBad{};
        return ProxyHeaderIncomplete{};
    }
    if (end + 2 > kProxyHeaderMax) return ProxyHeaderBad{};
    auto parts = split_spaces(bytes.substr(kSignature.size(), end - kSignature.size()));
    // Whatever follows UNKNOWN is ignored, but length still covers it.
    if (!parts.empty() && parts[0] == "UNKNOWN") return ProxyHeader{end + 2, {}};
    // Two adjacent spaces produce an empty part, which counts here.
    if (parts.size() != 5) return ProxyHeaderBad{};
    int family = parts[0] == "TCP4" ? AF_INET : parts[0] == "TCP6" ? AF_INET6 : 0;
    if (family == 0 || !is_address(parts[1], family) || !is_address(parts[2], family) || !is_port(parts[3]) ||
        !is_port(parts[4]))
        return ProxyHeaderBad{};
    return ProxyHeader{end + 2, std::string(parts[1])};
}

}  // namespace wz::server
