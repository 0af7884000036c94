#pragma once
// HTTP for the event thread. Asynchronous requests are driven by poll(),
// which the frame loop calls once a frame; finished callbacks run inside
// poll() on the calling thread, so app code needs no locks. A callback may
// send or cancel other requests, and may destroy the client.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wz::platform {

struct HttpRequest {
    std::string method = "GET", url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long timeout_ms = 15000;
};

struct HttpResponse {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string error;  // non-empty on transport failure: TLS, DNS, refused, timeout
    bool timed_out = false;

    bool transport_ok() const { return error.empty(); }
};

// Case-insensitive header lookup; empty when absent.
std::string header_value(const std::vector<std::pair<std::string, std::string>>& headers,
                         const std::string& name);

using RequestId = std::uint64_t;  // never 0

class HttpClient {
public:
    virtual ~HttpClient();

    virtual RequestId send(HttpRequest request, std::function<void(const HttpResponse&)> done) = 0;
    // The body goes to file_path; a failed or non-200 download leaves no
    // partial file there (and an existing file is kept). On success the
    // response body is empty; on a non-200 it holds what the server said.
    virtual RequestId download(HttpRequest request, std::string file_path,
                               std::function<void(const HttpResponse&)> done) = 0;
    // The callback never runs afterwards. Unknown or finished ids are ignored.
    virtual void cancel(RequestId id) = 0;
    // Drives transfers without blocking and runs finished callbacks.
    virtual void poll() = 0;
};

}  // namespace wz::platform
