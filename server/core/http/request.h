#pragma once
// One parsed HTTP request as handlers see it. The session keeps it alive until
// the handler's Reply has been called, so an async handler may hold the
// reference across threads until then.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wz::server {

struct Request {
    std::string method;          // "GET", "POST", "PATCH" …
    std::string target;          // as sent: path plus "?" plus query
    std::string path;            // target up to "?", not percent-decoded
    std::string query;           // after "?", not decoded; never log it (it carries tokens)
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;
    std::string remote_address;  // peer IP as text, for rate limiting

    // First header with that name; pass the name in lower case.
    std::optional<std::string_view> header(std::string_view lower_name) const;
    // The token of "Authorization: Bearer <token>" (scheme case-insensitive).
    std::optional<std::string_view> bearer_token() const;
    // The media type of Content-Type, lower-cased, without parameters.
    std::string media_type() const;
};

}  // namespace wz::server
