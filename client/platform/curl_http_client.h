#pragma once
// HttpClient on the libcurl multi interface.
#include <memory>
#include <string>

#include "client/platform/http.h"

namespace wz::platform {

struct CurlOptions {
    std::string ca_file;  // PEM bundle the server certificate must chain to; empty = system store
};

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(CurlOptions options);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId send(HttpRequest request, std::function<void(const HttpResponse&)> done) override;
    RequestId download(HttpRequest request, std::string file_path,
                       std::function<void(const HttpResponse&)> done) override;
    void cancel(RequestId id) override;
    void poll() override;

    std::size_t active_count() const;  // transfers started and not yet delivered

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace wz::platform
