/*
 * Decides from the text alone, without resolving names, whether a host is the local machine.
 */
#include "server/providers/loopback.h"

#include <string>

#include <arpa/inet.h>

namespace wz::providers {

bool is_loopback_host(std::string_view host) {
    // "[::1]" becomes "::1", the form inet_pton can parse.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost") return true;
    std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        // ::ffff:127.x.y.z is the IPv4 loopback seen through IPv6.
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

}  // namespace wz::providers
