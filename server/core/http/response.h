#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace wz::server {

struct Response {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // Extra headers (for instance Retry-After). Content-Type, Content-Length,
    // Connection and Server are set by the session.
    std::vector<std::pair<std::string, std::string>> headers;

    static Response json(int status, const nlohmann::json& value);
    // {"error": message}
    static Response error(int status, std::string_view message);
    static Response text(int status, std::string body,
                         std::string content_type = "text/plain; charset=utf-8");

    Response& with_header(std::string name, std::string value) &;
    Response&& with_header(std::string name, std::string value) &&;
};

}  // namespace wz::server
