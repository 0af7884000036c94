/*
 * Sends blocking requests through one libcurl easy handle and gathers each answer into an
 * HttpResponse. The GET, form, JSON and multipart helpers prepare headers and body, then hand over
 * to request, which sets the handle up from scratch and performs the transfer. While that runs,
 * libcurl calls on_body and on_header to fill the response. A failed transfer comes back as status
 * 0 with an error text, not as an exception. Calls share the handle without a lock, so a client
 * serves one thread at a time.
 */
#include "tests/server/support/https_client.h"

#include <curl/curl.h>

#include <cctype>

#include "server/core/auth/tokens.h"

namespace wz::test {
namespace {

// libcurl delivers a body in as many pieces as it likes, hence the append. Returning any count
// other than size * n would make it abort the transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

// Gets one complete header line per call, without a terminating zero, so the length must come from
// size * n. "X-Id: 7\r\n" is stored as the pair "x-id" and "7".
std::size_t on_header(char* data, std::size_t size, std::size_t n, void* user) {
    auto* headers = static_cast<Headers*>(user);
    std::string_view line(data, size * n);
    // A new status line (after 100 Continue): start over.
    if (line.substr(0, 5) == "HTTP/") {
        headers->clear();
        return size * n;
    }
    std::size_t colon = line.find(':');
    // The blank line that closes the headers has no colon; it is skipped, but its full size is
    // still returned so the transfer goes on.
    if (colon == std::string_view::npos) return size * n;
    std::string name(line.substr(0, colon));
    // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    headers->emplace_back(std::move(name), std::string(value));
    return size * n;
}

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

// Compares exactly, so the caller must pass the name in lower case. Of repeated headers it returns
// the first; the others remain in headers.
std::optional<std::string> HttpResponse::header(std::string_view lower_name) const {
    for (const auto& [n, v] : headers)
        if (n == lower_name) return v;
    return std::nullopt;
}

nlohmann::json HttpResponse::json() const { return nlohmann::json::parse(body, nullptr, false); }

HttpsClient::HttpsClient(std::string base_url, std::string ca_file)
    : base_url_(std::move(base_url)), ca_file_(std::move(ca_file)) {
    // A function-local static is built once per process, even with several threads, and here
    // before the first curl_easy_init.
    static GlobalInit init;
    curl_ = curl_easy_init();
}

HttpsClient::~HttpsClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

HttpResponse HttpsClient::request(std::string_view method, std::string_view path_and_query, std::string_view body,
                                  const Headers& headers) {
    CURL* curl = static_cast<CURL*>(curl_);
    HttpResponse response;
    std::string url = base_url_ + std::string(path_and_query);
    // Clears the last request's options, including pointers to locals that no longer exist, but
    // keeps open connections for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Loopback only: never through a proxy from the environment.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    std::string interface = "host!" + local_address_;
    if (!local_address_.empty()) curl_easy_setopt(curl, CURLOPT_INTERFACE, interface.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file_.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms_);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    std::string m(method);
    if (m == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // Changes just the method word; the POSTFIELDS option below is what makes libcurl send a
        // body, so PUT or DELETE take the same path.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, m.c_str());
        // libcurl keeps this pointer without copying, so body must outlive the perform call. The
        // size is given because a string_view has no terminating zero and the data may contain
        // zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_slist* list = nullptr;
    // curl_slist_append copies the text, so the temporary may go, but the list itself must last
    // until the transfer is over.
    for (const auto& [name, value] : headers) list = curl_slist_append(list, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(list);
    if (rc != CURLE_OK) {
        // libcurl doesn't fill the buffer for every failure; when it is empty, the general text
        // for the code is used. Body or headers received before the failure stay in the response.
        response.error = error[0] ? error : curl_easy_strerror(rc);
        response.status = 0;
        return response;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

HttpResponse HttpsClient::get(std::string_view path_and_query, const Headers& headers) {
    return request("GET", path_and_query, {}, headers);
}

HttpResponse HttpsClient::post_form(std::string_view path_and_query, std::string_view body, const Headers& headers) {
    Headers all = headers;
    all.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return request("POST", path_and_query, body, all);
}

HttpResponse HttpsClient::post_json(std::string_view path_and_query, const nlohmann::json& body,
                                    const Headers& headers) {
    Headers all = headers;
    all.emplace_back("Content-Type", "application/json");
    return request("POST", path_and_query, body.dump(), all);
}

HttpResponse HttpsClient::post_multipart(std::string_view path_and_query, const std::vector<MultipartField>& fields,
                                         const Headers& headers) {
    // The boundary must not occur inside a field's data; random characters make that practically
    // impossible.
    std::string boundary = "----wztest" + wz::server::random_token_hex(8);
    std::string body;
    for (const auto& f : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.name + "\"";
        if (!f.filename.empty()) body += "; filename=\"" + f.filename + "\"";
        body += "\r\n";
        if (!f.content_type.empty()) body += "Content-Type: " + f.content_type + "\r\n";
        body += "\r\n" + f.data + "\r\n";
    }
    // With boundary B, parts open with "--B" and the body closes with "--B--", while the header
    // below names plain B.
    body += "--" + boundary + "--\r\n";
    Headers all = headers;
    all.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    return request("POST", path_and_query, body, all);
}

}  // namespace wz::test
