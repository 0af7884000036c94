/*
 * Defines the client's virtual destructor and a linear header lookup.
 */
#include "client/platform/http.h"

#include <strings.h>

namespace wz::platform {

HttpClient::~HttpClient() = default;

std::string header_value(const std::vector<std::pair<std::string, std::string>>& headers,
                         const std::string& name) {
    for (const auto& [k, v] : headers) {
        // When a name occurs more than once, the first entry wins.
        if (::strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    }
    return {};
}

}  // namespace wz::platform
