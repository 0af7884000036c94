#pragma once
// Every value that goes into a query or a form body is percent-encoded:
// its UTF-8 bytes, with only the unreserved characters (letters A-Z a-z,
// digits, "-", ".", "_", "~") kept. A token, password or word holding "&",
// "=", "+", "%" or a space would otherwise change the request's meaning.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wz::app {

using FormFields = std::vector<std::pair<std::string, std::string>>;

std::string percent_encode(std::string_view value);

// "a=1&b=2" with every name and value encoded, in the order given.
std::string form_body(const FormFields& fields);

// base + path + "?" + form_body(query); no "?" when query is empty.
std::string url_with_query(const std::string& base, const std::string& path, const FormFields& query);

inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

}  // namespace wz::app
