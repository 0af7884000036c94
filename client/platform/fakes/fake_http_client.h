#pragma once
// HttpClient for scene tests. Answers come from scripts keyed by method and
// URL (or from a handler), every request is recorded, and answers are
// delivered only inside poll(), optionally some polls later or never, so a
// test can see a hedged request go out before the first one is answered.
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "client/platform/http.h"
#include "client/platform/lifetime.h"

namespace wz::platform {

class FakeHttpClient final : public HttpClient {
public:
    FakeHttpClient() = default;
    FakeHttpClient(const FakeHttpClient&) = delete;
    FakeHttpClient& operator=(const FakeHttpClient&) = delete;

    static constexpr int kNever = -1;

    struct Answer {
        HttpResponse response;
        int delay_polls = 0;  // polls that pass before the one that delivers; kNever = hang
    };
    // Returns an answer, or nullopt to fall through to the scripts.
    using Handler = std::function<std::optional<Answer>(const HttpRequest&)>;

    struct Recorded {
        RequestId id = 0;
        HttpRequest request;
        std::string file_path;  // downloads only
        bool cancelled = false;
    };

    // Answers for one method+URL are used in order; the last one repeats.
    void respond(const std::string& method, const std::string& url, HttpResponse response,
                 int delay_polls = 0);
    void respond_json(const std::string& method, const std::string& url, int status,
                      const std::string& json_body, int delay_polls = 0);
    void set_handler(Handler handler) { handler_ = std::move(handler); }

    const std::vector<Recorded>& requests() const { return requests_; }
    // Asynchronous requests (sends and downloads, cancelled or not) to this method+URL so far.
    int count(const std::string& method, const std::string& url) const;
    std::size_t pending() const { return pending_.size(); }
    int polls() const { return polls_; }

    // Delivers an answer to a pending request on the next poll, whatever was
    // scripted; for requests scripted to hang.
    void complete(RequestId id, HttpResponse response);

    RequestId send(HttpRequest request, std::function<void(const HttpResponse&)> done) override;
    RequestId download(HttpRequest request, std::string file_path,
                       std::function<void(const HttpResponse&)> done) override;
    void cancel(RequestId id) override;
    void poll() override;

private:
    struct Pending {
        RequestId id;
        Answer answer;
        std::string file_path;
        std::function<void(const HttpResponse&)> done;
    };

    Answer answer_for(const HttpRequest& request);
    RequestId enqueue(HttpRequest request, std::string file_path,
                      std::function<void(const HttpResponse&)> done);

    Lifetime lifetime_;
    Handler handler_;
    std::map<std::string, std::deque<Answer>> scripts_;
    std::vector<Recorded> requests_;
    std::vector<Pending> pending_;
    RequestId next_id_ = 1;
    int polls_ = 0;
};

}  // namespace wz::platform
