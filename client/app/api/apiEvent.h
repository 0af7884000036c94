#pragma once
// The record every server client hands to its listener, and the one place
// that judges an HTTP answer. Clients never throw: a transport failure, a
// body that does not decode, a field of the wrong type or an answer too
// large all end as an event with isError set. The game clients extend the
// record with their decoded results (ServerEvent, apiChannel.h).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/platform/http.h"
#include "common/result.h"

namespace wz::app {

struct ApiEvent {
    int apiVersion = 1;
    std::string endpoint;
    bool isError = false;
    std::optional<int> code;                // set when isError is false
    std::optional<nlohmann::json> data;     // account clients: only with code 200 and a result
    std::optional<std::string> message;     // only when isError
    std::optional<std::string> response;    // only when isError
    std::optional<int> accountType;         // "auth" only
    std::optional<std::string> action;      // "auth" only: login, register, renew, verify
};

using ApiListener = std::function<void(const ApiEvent&)>;

// Bodies above this are refused before decoding; the largest real answer
// (a royale board with its digests) is far below it.
inline constexpr std::size_t kMaxAnswerBytes = 4u << 20;

ApiEvent api_failure(std::string endpoint, std::string message, std::string response);
ApiEvent api_result(std::string endpoint, int code, std::optional<nlohmann::json> data = std::nullopt);
ApiEvent network_error_event(std::string endpoint, const platform::HttpResponse& r);

// Builds an event's data from a decoded 200 body. An error's message names
// where the answer went wrong ("Letters[3]: expected a text"); it becomes
// "Decode failed at Letters[3]: expected a text".
using DataBuilder = std::function<wz::Result<nlohmann::json>(const nlohmann::json& body)>;

// The common judgement: transport failure -> "Network error" with the
// facility's text; 200 -> decode (or "Decode failed at <pos>: <msg>" with
// the raw body), then build; any other status -> result event with that
// code, no data, body unread. A null builder means the operation has no
// data: a 200 gives code 200 alone, and its body is not decoded.
ApiEvent answer_to_event(const std::string& endpoint, const platform::HttpResponse& r,
                         const DataBuilder& build);

// The judgement before building: the finished event for a transport
// failure, another status, a body that does not decode, or a 200 when
// `decode` is false; else the decoded body (an object).
std::variant<ApiEvent, nlohmann::json> judge_answer(const std::string& endpoint, const platform::HttpResponse& r,
                                                    bool decode);
// A builder's error as the event: "Decode failed at <its message>" with the raw body.
ApiEvent build_failure(const std::string& endpoint, const wz::Error& error, const platform::HttpResponse& r);

// Field readers for builders: each fails with "<path>: expected ..." when the
// field is missing or of another type.
wz::Result<const nlohmann::json*> json_field(const nlohmann::json& obj, const std::string& key,
                                             const std::string& path = "");
wz::Result<double> json_number(const nlohmann::json& obj, const std::string& key,
                               const std::string& path = "");
wz::Result<long long> json_integer(const nlohmann::json& obj, const std::string& key,
                                   const std::string& path = "");
wz::Result<std::string> json_text(const nlohmann::json& obj, const std::string& key,
                                  const std::string& path = "");
wz::Result<const nlohmann::json*> json_array(const nlohmann::json& obj, const std::string& key,
                                             const std::string& path = "");
// An array of texts, of exactly `exact` entries when given.
wz::Result<std::vector<std::string>> json_texts(const nlohmann::json& obj, const std::string& key,
                                                std::optional<std::size_t> exact = std::nullopt,
                                                const std::string& path = "");
// "Results[3]": where an array's entry is, for the readers' `path`.
std::string item_path(const std::string& array, std::size_t i);
// A text, or a number written as a whole decimal (ids some servers send either way).
wz::Result<std::string> json_id(const nlohmann::json& obj, const std::string& key,
                                const std::string& path = "");

}  // namespace wz::app
