/*
 * Decodes query strings and form bodies into a name-to-value map under size limits. parse_form
 * splits the raw text first and decodes each piece afterwards with url_decode; query_params and
 * form_params apply it to the parts of a request and prefix the error with where it arose. The
 * first bad field fails the whole form, so a caller never gets a partial map.
 */
#include "server/core/http/forms.h"

#include "common/utf8.h"

namespace wz::server {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Names in messages are cut and stripped of control bytes: they come from outside.
std::string printable(std::string_view s) {
    // The cast matters where char is signed: without it, bytes from 0x80 up would be negative,
    // fall below 0x20 and turn into '?'.
    std::string out;
    for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (s.size() > 40) out += "...";
    return out;
}

}  // namespace

// Escapes may yield any byte, zero included; whether the result is UTF-8 is left to the caller, as
// parse_form does.
wz::Result<std::string> url_decode(std::string_view text, bool plus_as_space) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%41" has its last digit at index 2 of 3 and
            // passes, "%4" is truncated.
            if (i + 2 >= text.size()) {
                return wz::failure("truncated percent escape at byte " + std::to_string(i));
            }
            int hi = hex_value(text[i + 1]);
            int lo = hex_value(text[i + 2]);
            if (hi < 0 || lo < 0) return wz::failure("bad percent escape at byte " + std::to_string(i));
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plus_as_space) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

wz::Result<Params> parse_form(std::string_view text, const FormLimits& limits) {
    if (text.size() > limits.max_bytes) {
        return wz::failure("form too large: " + std::to_string(text.size()) + " bytes, limit " +
                           std::to_string(limits.max_bytes));
    }
    Params params;
    std::size_t fields = 0;
    std::size_t start = 0;
    // The bound includes text.size() so that empty text and a trailing '&' run one last round with
    // an empty pair, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        start = end + 1;
        // Empty pairs are skipped without counting as fields, so "a=1&&b=2" holds two. Repeated
        // names do count.
        if (pair.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (++fields > limits.max_fields) {
            return wz::failure("form has more than " + std::to_string(limits.max_fields) + " fields");
        }
        // Splitting before decoding keeps an escaped '&' or '=' inside its field. Only the first
        // '=' separates: "a=b=c" gives "b=c" for a, and a bare "a" gives an empty value.
        std::size_t eq = pair.find('=');
        std::string_view raw_name = pair.substr(0, eq);
        std::string_view raw_value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);

        auto name = url_decode(raw_name, true);
        if (!name.ok()) return wz::failure("form field name '" + printable(raw_name) + "': " + name.error().message);
        if (name->empty()) return wz::failure("form field with an empty name");
        // Name and value limits apply to the decoded bytes, so "%41" counts as one.
        if (name->size() > limits.max_name_bytes) {
            return wz::failure("form field name '" + printable(*name) + "' longer than " +
                               std::to_string(limits.max_name_bytes) + " bytes");
        }
        if (!wz::utf8::is_valid(*name)) return wz::failure("form field name '" + printable(*name) + "' is not UTF-8");
        auto value = url_decode(raw_value, true);
        if (!value.ok()) return wz::failure("form field '" + printable(*name) + "': " + value.error().message);
        if (value->size() > limits.max_value_bytes) {
            return wz::failure("form field '" + printable(*name) + "' longer than " +
                               std::to_string(limits.max_value_bytes) + " bytes");
        }
        if (!wz::utf8::is_valid(*value)) return wz::failure("form field '" + printable(*name) + "' is not UTF-8");
        params.emplace(std::move(*name), std::move(*value));  // first occurrence wins
        if (end == text.size()) break;
    }
    return params;
}

wz::Result<Params> query_params(const Request& request, const FormLimits& limits) {
    auto params = parse_form(request.query, limits);
    if (!params.ok()) return wz::failure("query string: " + params.error().message);
    return params;
}

// Limits apply to body and query separately, so the merged map can hold up to twice max_fields. A
// broken query string fails the call even when the body is good.
wz::Result<Params> form_params(const Request& request, const FormLimits& limits) {
    auto body = parse_form(request.body, limits);
    if (!body.ok()) return wz::failure("form body: " + body.error().message);
    auto query = query_params(request, limits);
    if (!query.ok()) return query;
    Params merged = std::move(body.value());
    // emplace leaves an existing name alone, which is what lets body fields win.
    for (auto& [name, value] : query.value()) merged.emplace(name, value);
    return merged;
}

std::string url_encode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        // Unsigned, so that the shift below gives an index from 0 to 15. The two UTF-8 bytes of
        // "é" become "%C3%A9", and a space becomes "%20", not "+".
        auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
            u == '.' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

}  // namespace wz::server
