#pragma once
// Blocking HTTPS client for tests (libcurl easy handle, reused, so requests
// share one keep-alive connection). Verifies the server with the test CA.
// URLs are sent as given: raw UTF-8 in the query is not re-encoded, as the app
// does. curl refuses a URL with spaces or control bytes: write "+" or %20 there.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace wz::test {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    long status = 0;                    // 0 when the transport failed
    std::string error;                  // transport error text
    Headers headers;                    // names lower-cased
    std::string body;

    std::optional<std::string> header(std::string_view lower_name) const;
    // Parsed body; a discarded (non-object) json when it isn't JSON.
    nlohmann::json json() const;
};

struct MultipartField {
    std::string name, filename, content_type, data;  // filename empty: a plain field
};

class HttpsClient {
public:
    HttpsClient(std::string base_url, std::string ca_file);
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    void set_base_url(std::string base_url) { base_url_ = std::move(base_url); }
    void set_timeout_ms(long ms) { timeout_ms_ = ms; }
    // Connects from this loopback address (127.0.0.2 …), so a test can be
    // several clients as the server sees them.
    void set_local_address(std::string address) { local_address_ = std::move(address); }

    HttpResponse get(std::string_view path_and_query, const Headers& headers = {});
    // body sent as it stands with Content-Type application/x-www-form-urlencoded
    HttpResponse post_form(std::string_view path_and_query, std::string_view body, const Headers& headers = {});
    HttpResponse post_json(std::string_view path_and_query, const nlohmann::json& body, const Headers& headers = {});
    HttpResponse post_multipart(std::string_view path_and_query, const std::vector<MultipartField>& fields,
                                const Headers& headers = {});
    HttpResponse request(std::string_view method, std::string_view path_and_query, std::string_view body,
                         const Headers& headers = {});

private:
    std::string base_url_, ca_file_, local_address_;
    long timeout_ms_ = 15000;
    void* curl_ = nullptr;  // CURL*
};

// "Authorization: Bearer <token>"
inline Headers bearer(std::string_view token) { return {{"Authorization", "Bearer " + std::string(token)}}; }

}  // namespace wz::test
