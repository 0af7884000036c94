/*
 * Answers HTTP requests from scripted queues or a handler, without a network. A request is given
 * its answer at the moment it is sent, then logged and put on a pending list; poll() counts down
 * the delay and runs the callback. So a script must be set before the request goes out, and
 * complete() is the way to change the answer afterwards. The log keeps a request after delivery or
 * cancellation, while the pending list drops it.
 */
#include "client/platform/fakes/fake_http_client.h"

#include <algorithm>
#include <fstream>

namespace wz::platform {
namespace {

std::string key_of(const std::string& method, const std::string& url) { return method + " " + url; }

}  // namespace

void FakeHttpClient::respond(const std::string& method, const std::string& url, HttpResponse response,
                             int delay_polls) {
    scripts_[key_of(method, url)].push_back(Answer{std::move(response), delay_polls});
}

void FakeHttpClient::respond_json(const std::string& method, const std::string& url, int status,
                                  const std::string& json_body, int delay_polls) {
    HttpResponse r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json"}};
    r.body = json_body;
    respond(method, url, std::move(r), delay_polls);
}

int FakeHttpClient::count(const std::string& method, const std::string& url) const {
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const Recorded& r) {
        return r.request.method == method && r.request.url == url;
    }));
}

FakeHttpClient::Answer FakeHttpClient::answer_for(const HttpRequest& request) {
    if (handler_) {
        if (auto a = handler_(request)) return *a;
    }
    auto it = scripts_.find(key_of(request.method, request.url));
    if (it == scripts_.end() || it->second.empty()) {
        // An unscripted request does not hang: this answer has delay 0, so the next poll delivers
        // the error.
        Answer a;
        a.response.error = "FakeHttpClient: no answer scripted for " + key_of(request.method, request.url);
        return a;
    }
    Answer a = it->second.front();
    // The last answer stays queued. With A and B scripted, three requests get A, B, B.
    if (it->second.size() > 1) it->second.pop_front();
    return a;
}

RequestId FakeHttpClient::enqueue(HttpRequest request, std::string file_path,
                                  std::function<void(const HttpResponse&)> done) {
    RequestId id = next_id_++;
    // Must come before the move of request below. A handler that calls count() does not yet see
    // the request it is answering.
    Answer answer = answer_for(request);
    requests_.push_back(Recorded{id, std::move(request), file_path, false});
    pending_.push_back(Pending{id, std::move(answer), std::move(file_path), std::move(done)});
    return id;
}

RequestId FakeHttpClient::send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    return enqueue(std::move(request), {}, std::move(done));
}

RequestId FakeHttpClient::download(HttpRequest request, std::string file_path,
                                   std::function<void(const HttpResponse&)> done) {
    return enqueue(std::move(request), std::move(file_path), std::move(done));
}

void FakeHttpClient::cancel(RequestId id) {
    // The callback is dropped without being run.
    std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
    for (auto& r : requests_) {
        if (r.id == id) r.cancelled = true;
    }
}

void FakeHttpClient::complete(RequestId id, HttpResponse response) {
    for (auto& p : pending_) {
        if (p.id == id) p.answer = Answer{std::move(response), 0};
    }
}

void FakeHttpClient::poll() {
    ++polls_;
    std::vector<RequestId> due;
    for (auto& p : pending_) {
        if (p.answer.delay_polls == kNever) continue;
        // With a delay of 2, two polls lower it to 1 and 0, and the third delivers. Requests sent
        // by callbacks are not in due, so they wait for a later poll.
        if (p.answer.delay_polls > 0) --p.answer.delay_polls;
        else due.push_back(p.id);
    }
    // A callback may cancel, send or destroy this client; look each one up
    // again before running it, and stop if we are gone.
    const Lifetime::Watch owner = lifetime_.watch();
    for (RequestId id : due) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
        if (it == pending_.end()) continue;
        Pending p = std::move(*it);
        // Removed before the callback runs, so the callback sees pending() without this request
        // and may change the list freely.
        pending_.erase(it);
        HttpResponse response = std::move(p.answer.response);
        // Only a download answered with 200 is written to disk; other answers reach the callback
        // with their body intact.
        if (!p.file_path.empty() && response.transport_ok() && response.status == 200) {
            std::ofstream out(p.file_path, std::ios::binary | std::ios::trunc);
            out << response.body;
            if (!out) response.error = "FakeHttpClient: cannot write " + p.file_path;
            response.body.clear();
        }
        if (p.done) p.done(response);
        if (owner.expired()) return;
    }
}

}  // namespace wz::platform
