#include "server/core/http/json_body.h"

#include <string>

namespace wz::server {

wz::Result<nlohmann::json> parse_json_body(std::string_view body, const JsonLimits& limits) {
    if (body.size() > limits.max_bytes) {
        return wz::failure("JSON body of " + std::to_string(body.size()) + " bytes is over the limit of " +
                           std::to_string(limits.max_bytes));
    }
    // Depth is checked on the raw text first, so a hostile nesting never
    // reaches the parser or the recursive destructor of the tree.
    std::size_t depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.max_depth) {
                return wz::failure("JSON body nested deeper than " + std::to_string(limits.max_depth) +
                                   " levels at byte " + std::to_string(i));
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return wz::failure("empty JSON body");
    try {
        return nlohmann::json::parse(body.begin(), body.end());
    } catch (const nlohmann::json::exception& e) {
        // parse_error, and out_of_range for a number beyond double range.
        return wz::failure(std::string("invalid JSON body: ") + e.what());
    }
}

}  // namespace wz::server
