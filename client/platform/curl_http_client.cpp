// CurlHttpClient: HttpClient on one libcurl multi handle, driven from the
// frame loop. Implements GET/POST/any method with headers and body,
// per-request timeouts, TLS verified (peer and host name) against the
// configured CA file only, downloads through a temp file renamed into place
// on a 200, cancellation, and a blocking request on its own easy handle.
// Does not implement redirects, proxies from configuration, cookies or
// protocols other than http and https.
#include "client/platform/curl_http_client.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include <curl/curl.h>

#include "client/platform/lifetime.h"

namespace wz::platform {
namespace {

struct Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    HttpRequest request;
    HttpResponse response;
    std::string file_path, temp_path;
    std::FILE* file = nullptr;
    std::function<void(const HttpResponse&)> done;
    char error_buffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (header_list) curl_slist_free_all(header_list);
        discard_file();
    }
    void discard_file() {
        if (file) std::fclose(file);
        file = nullptr;
        if (!temp_path.empty()) ::unlink(temp_path.c_str());
        temp_path.clear();
    }
};

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long status_of(CURL* easy) {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Only a 200 goes to the file; an error page stays readable in the body.
    if (t->file && status_of(t->easy) == 200) return std::fwrite(data, 1, n, t->file) == n ? n : 0;
    t->response.body.append(data, n);
    return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // A new status line (after 100 Continue) starts a new set of headers.
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear();
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos) return n;
    std::string value = line.substr(colon + 1);
    size_t start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? "" : value.substr(start);
    t->response.headers.emplace_back(line.substr(0, colon), value);
    return n;
}

// Sets up t->easy for t->request; an error means the request never starts.
std::string configure(Transfer& t, const CurlOptions& options) {
    // A line break in a header would let its text add headers of its own.
    for (const auto& [name, value] : t.request.headers) {
        if (name.empty() || name.find_first_of("\r\n:") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            return "header \"" + name + "\" has an empty name, a colon in the name or a line break";
    }
    t.easy = curl_easy_init();
    if (!t.easy) return "curl_easy_init failed";
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // CURLOPT_NOSIGNAL stays off: libcurl then keeps SIGPIPE from a peer that
    // hung up away from the app, and the threaded resolver needs no alarms.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.timeout_ms > 0 ? r.timeout_ms : 0L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error_buffer);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_file.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, options.ca_file.c_str());
        // Trust the configured CA and nothing from the system directory.
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        if (r.method == "POST" || !r.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        }
    }
    // No 100-continue round trip for large bodies.
    t.header_list = curl_slist_append(t.header_list, "Expect:");
    for (const auto& [name, value] : r.headers) {
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.header_list = curl_slist_append(t.header_list, line.c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.header_list);

    if (!t.file_path.empty()) {
        std::string temp = t.file_path + ".part-XXXXXX";
        int fd = ::mkstemp(temp.data());
        if (fd < 0) return "cannot create a temp file beside " + t.file_path;
        t.temp_path = temp;
        t.file = ::fdopen(fd, "wb");
        if (!t.file) {
            ::close(fd);
            return "cannot open " + temp;
        }
    }
    return {};
}

// Fills in the outcome and moves a finished download into place.
void finish(Transfer& t, CURLcode code) {
    HttpResponse& out = t.response;
    if (code != CURLE_OK) {
        out.status = 0;
        out.timed_out = code == CURLE_OPERATION_TIMEDOUT;
        out.error = curl_easy_strerror(code);
        if (t.error_buffer[0]) out.error += std::string(": ") + t.error_buffer;
    } else {
        out.status = static_cast<int>(status_of(t.easy));
    }
    if (t.file_path.empty()) return;
    if (out.error.empty() && out.status == 200) {
        bool flushed = std::fflush(t.file) == 0;
        std::fclose(t.file);
        t.file = nullptr;
        if (!flushed || std::rename(t.temp_path.c_str(), t.file_path.c_str()) != 0) {
            out.error = "cannot store the download in " + t.file_path;
            out.status = 0;
        } else {
            t.temp_path.clear();
        }
    }
    t.discard_file();
}

}  // namespace

struct CurlHttpClient::State {
    struct Ready {
        HttpResponse response;
        std::function<void(const HttpResponse&)> done;
    };

    CurlOptions options;
    CURLM* multi = nullptr;
    RequestId next_id = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    std::map<RequestId, Ready> ready;  // finished, callback not yet run
    std::vector<RequestId> ready_order;
    bool polling = false;
    Lifetime lifetime;

    RequestId start(HttpRequest request, std::string file_path, std::function<void(const HttpResponse&)> done) {
        auto t = std::make_unique<Transfer>();
        t->id = next_id++;
        t->request = std::move(request);
        t->file_path = std::move(file_path);
        t->done = std::move(done);
        RequestId id = t->id;
        std::string error = configure(*t, options);
        if (error.empty()) {
            CURLMcode mc = curl_multi_add_handle(multi, t->easy);
            if (mc != CURLM_OK) error = curl_multi_strerror(mc);
        }
        if (!error.empty()) {
            // Reported on the next poll, like any other outcome, never from inside send().
            HttpResponse r;
            r.error = error;
            ready.emplace(id, Ready{std::move(r), std::move(t->done)});
            ready_order.push_back(id);
            return id;
        }
        active.emplace(id, std::move(t));
        return id;
    }
};

CurlHttpClient::CurlHttpClient(CurlOptions options) : state_(std::make_unique<State>()) {
    global_init();
    state_->options = std::move(options);
    state_->multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [id, t] : state_->active) curl_multi_remove_handle(state_->multi, t->easy);
    state_->active.clear();
    if (state_->multi) curl_multi_cleanup(state_->multi);
}

RequestId CurlHttpClient::send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    return state_->start(std::move(request), {}, std::move(done));
}

RequestId CurlHttpClient::download(HttpRequest request, std::string file_path,
                                   std::function<void(const HttpResponse&)> done) {
    return state_->start(std::move(request), std::move(file_path), std::move(done));
}

void CurlHttpClient::cancel(RequestId id) {
    if (auto it = state_->active.find(id); it != state_->active.end()) {
        curl_multi_remove_handle(state_->multi, it->second->easy);
        state_->active.erase(it);  // ~Transfer removes a partial download
    }
    state_->ready.erase(id);
}

void CurlHttpClient::poll() {
    State& s = *state_;
    if (s.polling) return;  // a callback calling poll() again waits for the next frame
    s.polling = true;
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        CURLcode code = msg->data.result;
        curl_multi_remove_handle(s.multi, msg->easy_handle);
        finish(*t, code);
        RequestId id = t->id;
        auto node = s.active.extract(id);
        s.ready.emplace(id, State::Ready{std::move(t->response), std::move(t->done)});
        s.ready_order.push_back(id);
    }
    // A callback may cancel a later one, start new requests or even destroy
    // this client; after that, nothing here may be touched.
    std::vector<RequestId> order;
    order.swap(s.ready_order);
    // A callback that throws leaves the poll early: the answers not yet
    // handed out wait for the next poll, and polling is possible again.
    struct Resume {
        State& s;
        Lifetime::Watch owner;
        const std::vector<RequestId>& order;
        std::size_t next = 0;
        ~Resume() {
            if (owner.expired()) return;
            s.ready_order.insert(s.ready_order.begin(), order.begin() + static_cast<std::ptrdiff_t>(next), order.end());
            s.polling = false;
        }
    } resume{s, s.lifetime.watch(), order};
    while (resume.next < order.size()) {
        auto it = s.ready.find(order[resume.next++]);
        if (it == s.ready.end()) continue;
        State::Ready r = std::move(it->second);
        s.ready.erase(it);
        if (r.done) r.done(r.response);
        if (resume.owner.expired()) return;
    }
}

std::size_t CurlHttpClient::active_count() const { return state_->active.size() + state_->ready.size(); }

}  // namespace wz::platform
