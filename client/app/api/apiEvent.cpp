#include "client/app/api/apiEvent.h"

#include <cmath>
#include <limits>

namespace wz::app {

namespace {

// "Badges[2]" and "Name" give "Badges[2].Name"; with an empty path the key stands alone.
std::string where(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// The decoder's text without its "[json.exception.parse_error.101] " tag.
std::string decoder_message(const std::string& what) {
    // "[tag] text" gives "text"; a message with no closing "] " is returned whole.
    if (!what.empty() && what[0] == '[') {
        auto end = what.find("] ");
        if (end != std::string::npos) return what.substr(end + 2);
    }
    return what;
}

}  // namespace

ApiEvent api_failure(std::string endpoint, std::string message, std::string response) {
    ApiEvent e;
    e.endpoint = std::move(endpoint);
    e.isError = true;
    e.message = std::move(message);
    e.response = std::move(response);
    return e;
}

ApiEvent api_result(std::string endpoint, int code, std::optional<nlohmann::json> data) {
    ApiEvent e;
    e.endpoint = std::move(endpoint);
    e.code = code;
    // Data passed along with any other code is dropped, which keeps the rule that data implies
    // code 200.
    if (code == 200) e.data = std::move(data);
    return e;
}

ApiEvent network_error_event(std::string endpoint, const platform::HttpResponse& r) {
    return api_failure(std::move(endpoint), "Network error", r.error);
}

std::variant<ApiEvent, nlohmann::json> judge_answer(const std::string& endpoint, const platform::HttpResponse& r,
                                                    bool decode) {
    if (!r.transport_ok()) return network_error_event(endpoint, r);
    if (r.status != 200) return api_result(endpoint, r.status);
    if (!decode) return api_result(endpoint, 200);
    if (r.body.size() > kMaxAnswerBytes)
        return api_failure(endpoint,
                           "Decode failed at " + std::to_string(kMaxAnswerBytes) + ": answer larger than " +
                               std::to_string(kMaxAnswerBytes) + " bytes",
                           r.body);
    nlohmann::json body;
    try {
        body = nlohmann::json::parse(r.body);
    } catch (const nlohmann::json::parse_error& e) {
        return api_failure(endpoint, "Decode failed at " + std::to_string(e.byte) + ": " + decoder_message(e.what()),
                           r.body);
    }
    if (!body.is_object()) return api_failure(endpoint, "Decode failed at 0: expected an object", r.body);
    return body;
}

ApiEvent build_failure(const std::string& endpoint, const wz::Error& error, const platform::HttpResponse& r) {
    return api_failure(endpoint, "Decode failed at " + error.message, r.body);
}

ApiEvent answer_to_event(const std::string& endpoint, const platform::HttpResponse& r,
                         const DataBuilder& build) {
    auto judged = judge_answer(endpoint, r, static_cast<bool>(build));
    if (auto* done = std::get_if<ApiEvent>(&judged)) return std::move(*done);
    auto data = build(std::get<nlohmann::json>(judged));
    if (!data.ok()) return build_failure(endpoint, data.error(), r);
    return api_result(endpoint, 200, std::move(data.value()));
}

// The pointer refers into obj, so it holds only while that document lives unchanged. A key holding
// null counts as found; the typed readers then refuse it for its type.
wz::Result<const nlohmann::json*> json_field(const nlohmann::json& obj, const std::string& key,
                                             const std::string& path) {
    if (!obj.is_object()) return wz::Error{(path.empty() ? std::string("0") : path) + ": expected an object"};
    auto it = obj.find(key);
    if (it == obj.end()) return wz::Error{where(path, key) + ": missing"};
    return &*it;
}

wz::Result<double> json_number(const nlohmann::json& obj, const std::string& key, const std::string& path) {
    WZ_TRY(f, json_field(obj, key, path));
    if (!f->is_number()) return wz::Error{where(path, key) + ": expected a number"};
    return f->get<double>();
}

wz::Result<long long> json_integer(const nlohmann::json& obj, const std::string& key, const std::string& path) {
    WZ_TRY(f, json_field(obj, key, path));
    const nlohmann::json& v = *f;
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^62: comfortably inside long long, and beyond any count or time a server sends.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 4.6e18) return static_cast<long long>(d);
    }
    return wz::Error{where(path, key) + ": expected a whole number"};
}

wz::Result<std::string> json_text(const nlohmann::json& obj, const std::string& key, const std::string& path) {
    WZ_TRY(f, json_field(obj, key, path));
    if (!f->is_string()) return wz::Error{where(path, key) + ": expected a text"};
    return f->get<std::string>();
}

wz::Result<const nlohmann::json*> json_array(const nlohmann::json& obj, const std::string& key,
                                             const std::string& path) {
    WZ_TRY(f, json_field(obj, key, path));
    if (!f->is_array()) return wz::Error{where(path, key) + ": expected an array"};
    return f;
}

wz::Result<std::vector<std::string>> json_texts(const nlohmann::json& obj, const std::string& key,
                                                std::optional<std::size_t> exact, const std::string& path) {
    WZ_TRY(arr, json_array(obj, key, path));
    const std::string name = where(path, key);
    if (exact && arr->size() != *exact)
        return wz::Error{name + ": expected " + std::to_string(*exact) + " texts, got " + std::to_string(arr->size())};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < arr->size(); ++i) {
        if (!(*arr)[i].is_string()) return wz::Error{item_path(name, i) + ": expected a text"};
        out.push_back((*arr)[i].get<std::string>());
    }
    return out;
}

std::string item_path(const std::string& array, std::size_t i) { return array + "[" + std::to_string(i) + "]"; }

wz::Result<std::string> json_id(const nlohmann::json& obj, const std::string& key, const std::string& path) {
    WZ_TRY(f, json_field(obj, key, path));
    const nlohmann::json& v = *f;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return wz::Error{where(path, key) + ": expected a text or a whole number"};
}

}  // namespace wz::app
