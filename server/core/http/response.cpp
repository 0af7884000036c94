/*
 * Builds the answers that handlers return or pass to a Reply; error() goes through json(), so both
 * keep the default JSON content type, while text() replaces it.
 */
#include "server/core/http/response.h"

namespace wz::server {

Response Response::json(int status, const nlohmann::json& value) {
    Response r;
    r.status = status;
    // Replace rather than throw on invalid UTF-8 that slipped into a value.
    r.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

Response Response::error(int status, std::string_view message) {
    return json(status, nlohmann::json{{"error", std::string(message)}});
}

Response Response::text(int status, std::string body, std::string content_type) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.content_type = std::move(content_type);
    return r;
}

Response& Response::with_header(std::string name, std::string value) & {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

// Chosen for temporaries, so a chain on a fresh Response moves it along instead of copying. A
// repeated name adds a second entry.
Response&& Response::with_header(std::string name, std::string value) && {
    headers.emplace_back(std::move(name), std::move(value));
    return std::move(*this);
}

}  // namespace wz::server
