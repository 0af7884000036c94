#pragma once
// The text header a TCP load balancer puts before the client's bytes
// ("PROXY TCP4 <client> <balancer> <client port> <balancer port>\r\n") so that
// a server behind it still learns the client's address. Read before the TLS
// handshake, because the balancer passes TLS through untouched.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace wz::server {

// The longest header the format allows, CR LF included.
inline constexpr std::size_t kProxyHeaderMax = 107;

struct ProxyHeader {
    std::size_t length = 0;      // bytes of the header, CR LF included
    std::string client_address;  // empty for "PROXY UNKNOWN": keep the peer's own
};
struct ProxyHeaderIncomplete {};
struct ProxyHeaderBad {};

// Looks at the first bytes of a connection.
std::variant<ProxyHeader, ProxyHeaderIncomplete, ProxyHeaderBad> parse_proxy_header(std::string_view bytes);

}  // namespace wz::server
