/*
 * Turns the JSON body of a track or engage request into log lines. Both readers take the batch
 * through read_batch first, then walk its elements, checking shape and token and building one JSON
 * text for each. A shape error fails the entire body, while a token mismatch only clears accepted,
 * so a malformed element takes precedence over a wrong token even when it comes later in the
 * array.
 */
#include "server/providers/analytics_events.h"

#include <nlohmann/json.hpp>

#include "server/core/auth/tokens.h"
#include "server/core/http/json_body.h"

namespace wz::providers {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxEventsPerBody = 50;  // the service's own batch limit

wz::Result<json> read_batch(std::string_view body) {
    auto parsed = wz::server::parse_json_body(body);
    if (!parsed) return parsed.error();
    if (!parsed->is_array() || parsed->empty()) return wz::failure("body must be a non-empty JSON array");
    // Exactly 50 elements pass; with 51 the entire body is refused rather than cut short.
    if (parsed->size() > kMaxEventsPerBody) return wz::failure("at most 50 events per request");
    for (const auto& item : parsed.value())
        if (!item.is_object()) return wz::failure("every element must be a JSON object");
    return parsed;
}

}  // namespace

wz::Result<IntakeResult> read_track_body(std::string_view body, std::string_view project_token, std::int64_t now_ms) {
    auto batch = read_batch(body);
    if (!batch) return batch.error();
    IntakeResult result;
    result.accepted = true;
    for (auto& item : batch.value()) {
        auto event = item.find("event");
        if (event == item.end() || !event->is_string() || event->get_ref<const std::string&>().empty())
            return wz::failure("event must be a non-empty text");
        auto properties = item.find("properties");
        if (properties == item.end() || !properties->is_object()) return wz::failure("properties must be an object");
        auto token = properties->find("token");
        if (token == properties->end() || !token->is_string()) return wz::failure("properties.token must be a text");
        if (!wz::server::constant_time_equal(token->get_ref<const std::string&>(), project_token)) result.accepted = false;
        // Edited as a copy, so the line keeps every property except the token.
        json props = *properties;
        props.erase("token");
        result.lines.push_back(
            json{{"received_ms", now_ms}, {"kind", "track"}, {"event", *event}, {"properties", std::move(props)}}.dump());
    }
    // One wrong token drops the whole batch: two matching events and one mismatch leave no lines.
    if (!result.accepted) result.lines.clear();
    return result;
}

wz::Result<IntakeResult> read_engage_body(std::string_view body, std::string_view project_token, std::int64_t now_ms) {
    auto batch = read_batch(body);
    if (!batch) return batch.error();
    IntakeResult result;
    result.accepted = true;
    for (auto& item : batch.value()) {
        auto token = item.find("$token");
        if (token == item.end() || !token->is_string()) return wz::failure("$token must be a text");
        // The id keeps its JSON type in the line, so 7 and "7" stay different; a fraction such as
        // 1.5 is refused.
        auto distinct = item.find("$distinct_id");
        if (distinct == item.end() || !(distinct->is_string() || distinct->is_number_integer()))
            return wz::failure("$distinct_id must be a text or a number");
        auto set = item.find("$set");
        if (set == item.end() || !set->is_object()) return wz::failure("$set must be an object");
        if (!wz::server::constant_time_equal(token->get_ref<const std::string&>(), project_token)) result.accepted = false;
        // The token sits beside $set here, not inside it, so building a new object is enough to
        // leave it out.
        result.lines.push_back(json{{"received_ms", now_ms}, {"kind", "engage"}, {"distinct_id", *distinct}, {"set", *set}}.dump());
    }
    if (!result.accepted) result.lines.clear();
    return result;
}

}  // namespace wz::providers
