/*
 * Reads single values out of a parsed request's headers. bearer_token and media_type both go
 * through header(), which compares names exactly, so a name stored or passed with capitals is not
 * found. The returned views point into the request's own strings and must not outlive them or a
 * change to headers.
 */
#include "server/core/http/request.h"

#include <cctype>

namespace wz::server {
namespace {
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

std::optional<std::string_view> Request::header(std::string_view lower_name) const {
    for (const auto& [name, value] : headers) {
        if (name == lower_name) return std::string_view(value);
    }
    return std::nullopt;
}

std::optional<std::string_view> Request::bearer_token() const {
    auto value = header("authorization");
    if (!value) return std::nullopt;
    std::string_view v = trim(*value);
    constexpr std::string_view scheme = "bearer";
    // The size test comes first, so v[6] exists when it is read. "BEARER abc" gives "abc";
    // "Bearerabc" and a bare "Bearer" give nullopt.
    if (v.size() <= scheme.size() || !iequals(v.substr(0, scheme.size()), scheme) || v[scheme.size()] != ' ')
        return std::nullopt;
    std::string_view token = trim(v.substr(scheme.size() + 1));
    if (token.empty()) return std::nullopt;
    return token;
}

std::string Request::media_type() const {
    auto value = header("content-type");
    if (!value) return {};
    std::string_view v = *value;
    // Without a ';' find returns npos and substr keeps the whole value.
    v = trim(v.substr(0, v.find(';')));
    std::string out(v);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace wz::server
