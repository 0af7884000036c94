/*
 * Builds query strings and form bodies: form_body encodes each name and value through
 * percent_encode, and url_with_query appends that result to an address.
 */
#include "client/app/api/requestEncoding.h"

namespace wz::app {

std::string percent_encode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Unsigned, because a negative char would give a wrong index into kHex. The two bytes of "é",
    // C3 and A9, become "%C3%A9".
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string form_body(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Works even for an empty first name, since its "=" is already in the text.
        if (!out.empty()) out += '&';
        out += percent_encode(name);
        out += '=';
        out += percent_encode(value);
    }
    return out;
}

std::string url_with_query(const std::string& base, const std::string& path, const FormFields& query) {
    std::string url = base + path;
    if (!query.empty()) {
        url += '?';
        url += form_body(query);
    }
    return url;
}

}  // namespace wz::app
