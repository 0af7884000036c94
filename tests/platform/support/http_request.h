#pragma once
// Short spellings for requests and answers in tests (designated
// initialisers would warn about the members they leave out).
#include <string>

#include "client/platform/http.h"

namespace wz::test {

inline platform::HttpRequest request(std::string method, std::string url, std::string body = {},
                                     long timeout_ms = 15000) {
    platform::HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.body = std::move(body);
    r.timeout_ms = timeout_ms;
    return r;
}

inline platform::HttpRequest get(std::string url, long timeout_ms = 15000) {
    return request("GET", std::move(url), {}, timeout_ms);
}

inline platform::HttpResponse answer(int status, std::string body = {}) {
    platform::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

}  // namespace wz::test
