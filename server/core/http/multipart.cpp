/*
 * Splits a multipart/form-data body into its parts, each with a name, optional file name and
 * content type, and a copy of its data. parse_multipart takes the boundary from the Content-Type
 * header, then moves one position through the body from delimiter to delimiter. parse_header_value
 * reads both that header and each part's Content-Disposition. Any malformed piece fails the whole
 * body; parts are returned only once the closing delimiter is reached.
 */
#include "server/core/http/multipart.h"

#include <cctype>

namespace wz::server {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Parameters of a header value: `type; a=b; c="d \"e\""`. Names lower-cased.
struct HeaderValue {
    std::string value;
    std::vector<std::pair<std::string, std::string>> params;
    // Compares exactly against names already lower-cased, so callers must ask in lower case. The
    // first of several equal names wins, and the pointer lives only as long as this HeaderValue.
    const std::string* param(std::string_view name) const {
        for (const auto& [n, v] : params)
            if (n == name) return &v;
        return nullptr;
    }
};

// Lower-cases the main value and the parameter names but keeps parameter values as sent, since
// boundaries and field names are case-sensitive. For `Form-Data; Name="a;B"` the value is
// "form-data" and the parameter name holds "a;B".
wz::Result<HeaderValue> parse_header_value(std::string_view text) {
    HeaderValue out;
    std::size_t semi = text.find(';');
    out.value = lower(trim(text.substr(0, semi)));
    // Without a semicolon there are no parameters, and starting at the end skips the loop.
    std::size_t i = semi == std::string_view::npos ? text.size() : semi + 1;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ';')) ++i;
        if (i >= text.size()) break;
        std::size_t eq = text.find('=', i);
        if (eq == std::string_view::npos) return wz::failure("header parameter without '='");
        std::string name = lower(trim(text.substr(i, eq - i)));
        i = eq + 1;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                // A backslash makes the next character literal, so an escaped quote does not close
                // the value. As the very last character it is kept as plain text, and the value
                // then fails as unterminated.
                if (c == '\\' && i < text.size()) {
                    value += text[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) return wz::failure("unterminated quoted parameter '" + name + "'");
        } else {
            std::size_t end = text.find(';', i);
            if (end == std::string_view::npos) end = text.size();
            value = std::string(trim(text.substr(i, end - i)));
            // Stops on the semicolon itself; the skipping loop at the top of the next round
            // consumes it.
            i = end;
        }
        if (name.empty()) return wz::failure("header parameter with an empty name");
        out.params.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

}  // namespace

wz::Result<std::vector<Part>> parse_multipart(std::string_view body, std::string_view content_type_header,
                                              const MultipartLimits& limits) {
    if (body.size() > limits.max_body_bytes) {
        return wz::failure("multipart body of " + std::to_string(body.size()) + " bytes is over the limit of " +
                           std::to_string(limits.max_body_bytes));
    }
    auto type = parse_header_value(content_type_header);
    if (!type.ok()) return wz::failure("Content-Type: " + type.error().message);
    if (type->value != "multipart/form-data") {
        return wz::failure("Content-Type is '" + type->value.substr(0, 60) + "', expected multipart/form-data");
    }
    const std::string* boundary = type->param("boundary");
    // The upper bound of 70 is the one the multipart standard sets. An empty boundary would make
    // every "--" at a line start a delimiter.
    if (!boundary || boundary->empty() || boundary->size() > 70) {
        return wz::failure("Content-Type has no usable boundary (1 to 70 characters)");
    }
    const std::string delimiter = "--" + *boundary;
    // The line break before a delimiter belongs to the delimiter, so it does not end up in the
    // part's data.
    const std::string inner = "\r\n" + delimiter;

    // The first delimiter opens the body or follows a preamble line.
    std::size_t pos;
    if (body.substr(0, delimiter.size()) == delimiter) {
        pos = delimiter.size();
    } else {
        std::size_t found = body.find(inner);
        if (found == std::string_view::npos) return wz::failure("multipart body has no opening boundary");
        pos = found + inner.size();
    }

    std::vector<Part> parts;
    // Each round starts with pos just behind a delimiter. pos never exceeds body.size(), so the
    // substr calls cannot throw; near the end they return a shorter view that fails the
    // comparison. Text after the closing "--" is ignored, and a body with only the closing
    // delimiter gives an empty list.
    while (true) {
        // After a delimiter: "--" closes, else optional padding and CRLF.
        if (body.substr(pos, 2) == "--") return parts;
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
        if (body.substr(pos, 2) != "\r\n") return wz::failure("multipart boundary not followed by CRLF");
        pos += 2;
        // Tested after the closing check, so a body with exactly max_parts parts still passes.
        if (parts.size() >= limits.max_parts) {
            return wz::failure("multipart body has more than " + std::to_string(limits.max_parts) + " parts");
        }

        // An empty header block has to be caught here: the search below would miss it and take a
        // blank line inside the data for the end of the headers.
        if (body.substr(pos, 2) == "\r\n") return wz::failure("multipart part without Content-Disposition");
        std::size_t headers_end = body.find("\r\n\r\n", pos);
        if (headers_end == std::string_view::npos) return wz::failure("multipart part headers never end");
        std::size_t headers_len = headers_end - pos;
        if (headers_len > limits.max_header_bytes) {
            return wz::failure("multipart part headers longer than " + std::to_string(limits.max_header_bytes) +
                               " bytes");
        }
        Part part;
        bool has_disposition = false;
        std::string_view headers = body.substr(pos, headers_len);
        while (!headers.empty()) {
            std::size_t eol = headers.find("\r\n");
            std::string_view line = headers.substr(0, eol);
            // The last header line has no line break within this view, so the remainder becomes
            // empty and ends the loop.
            headers = eol == std::string_view::npos ? std::string_view{} : headers.substr(eol + 2);
            // Only the first colon separates, so a value may contain more. Headers other than the
            // two handled below are ignored, but they still need a colon.
            std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) return wz::failure("multipart part header line without ':'");
            std::string name = lower(trim(line.substr(0, colon)));
            std::string_view value = trim(line.substr(colon + 1));
            if (name == "content-disposition") {
                auto disposition = parse_header_value(value);
                if (!disposition.ok()) return wz::failure("Content-Disposition: " + disposition.error().message);
                if (disposition->value != "form-data") {
                    return wz::failure("Content-Disposition is not form-data");
                }
                const std::string* field = disposition->param("name");
                if (!field || field->empty()) return wz::failure("Content-Disposition without a field name");
                part.name = *field;
                if (const std::string* filename = disposition->param("filename")) part.filename = *filename;
                has_disposition = true;
            } else if (name == "content-type") {
                // Kept as sent apart from trimming, so a caller comparing types must allow for
                // upper case and parameters.
                part.content_type = std::string(value);
            }
        }
        if (!has_disposition) return wz::failure("multipart part without Content-Disposition");
        // Skips the four bytes of the blank line that ends the headers.
        std::size_t data_start = headers_end + 4;
        // Matches the boundary as a prefix: a data line that starts with it and goes on with other
        // text also ends the part here, and then fails the line-break check in the next round.
        std::size_t data_end = body.find(inner, data_start);
        if (data_end == std::string_view::npos) return wz::failure("multipart body ends without a closing boundary");
        part.data = std::string(body.substr(data_start, data_end - data_start));
        parts.push_back(std::move(part));
        pos = data_end + inner.size();
    }
}

// Returns the first part with that name, or nullptr if there is none. The pointer refers into the
// given vector and is valid only while that vector lives unchanged.
const Part* find_part(const std::vector<Part>& parts, std::string_view name) {
    for (const Part& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace wz::server
