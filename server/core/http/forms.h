#pragma once
// Query strings and application/x-www-form-urlencoded bodies. The app sends
// values unescaped, so raw UTF-8 bytes pass as they stand; %XX escapes and
// "+" (space) are decoded. Invalid UTF-8 after decoding, a broken escape or a
// limit overrun is an error naming the field. The first occurrence of a name
// wins, so a repeated field cannot override one checked earlier.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "common/result.h"
#include "server/core/http/request.h"

namespace wz::server {

using Params = std::map<std::string, std::string>;

struct FormLimits {
    std::size_t max_bytes = 1 << 20;
    std::size_t max_fields = 256;
    std::size_t max_name_bytes = 256;
    std::size_t max_value_bytes = 256 * 1024;
};

wz::Result<Params> parse_form(std::string_view text, const FormLimits& limits = {});

// The request's query string.
wz::Result<Params> query_params(const Request& request, const FormLimits& limits = {});
// The body as a form (any content type: the app's bodies are forms), with
// query fields added where the body lacks them; body fields win.
wz::Result<Params> form_params(const Request& request, const FormLimits& limits = {});

// Percent-encodes everything but unreserved characters (for tests and clients).
std::string url_encode(std::string_view text);
// Strict decoding of one component; "+" stays "+" unless plus_as_space.
wz::Result<std::string> url_decode(std::string_view text, bool plus_as_space);

}  // namespace wz::server
