/*
 * Turns app events into JSON and posts them, one request each, through the HTTP client in
 * AnalyticsHome. The device properties are computed once in the constructor, while the account,
 * device and skin values are read from settings() for each event, so a change of player shows up
 * in the next one. logEvent and updateProfile both stop at sending(), and the named log methods go
 * through logEvent. install_analytics only stores the configuration; the service itself is built
 * by the first analytics() call.
 */
#include "client/app/helpers/analytics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/app/appServices.h"
#include "client/app/helpers/settings.h"
#include "common/sha256.h"

namespace wz::app {
namespace {

using nlohmann::json;

int ios_major_version(const std::string& version) {
    return std::atoi(version.c_str());  // the number at the start; 0 when there is none
}

// Where a real device can answer the tracking prompt (iOS 14 and later).
bool asks_for_tracking(const AnalyticsHome& home) {
    const auto& d = home.device;
    return home.tracking && !d.simulator && d.platform == "ios" && ios_major_version(d.os_version) >= 14;
}

// The device account's identifier is its only credential, so the intake gets
// a one-way digest of it: the same on every event of an install, useless for
// signing in.
std::string device_id_digest(const std::string& phone_uuid) {
    // An empty identifier stays empty, as its digest would look like that of a real device.
    return phone_uuid.empty() ? std::string() : wz::sha256_hex(phone_uuid);
}

// Sizes come in points and are sent in pixels: 390 x 844 at scale 3 gives 1170 x 2532.
json device_properties(const AnalyticsHome& home) {
    const auto& d = home.device;
    const long width_px = std::lround(d.width_pt * d.content_scale);
    const long height_px = std::lround(d.height_pt * d.content_scale);
    // The logical 320 x 568 content is letter-boxed, so one scale serves both axes.
    double units_per_pixel = 0;
    // The axis that needs more logical units per pixel limits the scale: 320/1170 is about 0.274
    // and 568/2532 about 0.224, so 0.274 is used and the dpi becomes about 43.8. An unknown size
    // leaves the scale at 0 instead of dividing by zero.
    if (width_px > 0 && height_px > 0)
        units_per_pixel = std::max(320.0 / static_cast<double>(width_px), 568.0 / static_cast<double>(height_px));
    json p = json::object();
    p["$os"] = d.platform;
    p["$os_version"] = d.os_version;
    p["$app_version_string"] = d.app_version;
    p["$manufacturer"] = d.maker;
    p["$model"] = d.model;
    p["$screen_width"] = width_px;
    p["$screen_height"] = height_px;
    p["$screen_dpi"] = 160 * units_per_pixel;
    // Height for a width of 9, cut to a whole number: 2532 / (1170 / 9) is 19.5, sent as "9x19". A
    // zero width gives "9x0".
    const long ratio = width_px > 0 ? static_cast<long>(static_cast<double>(height_px) / (static_cast<double>(width_px) / 9))
                                    : 0;
    p["$screen_ratio"] = "9x" + std::to_string(ratio);
    p[kRuntimeBuildProperty] = home.runtime_build;
    return p;
}

// Any code not listed, including one added later, is reported as "device".
std::string account_type_name(int type) {
    switch (type) {
        case 4: return "apple";
        case 3: return "facebook";
        case 2: return "email";
        default: return "device";
    }
}

}  // namespace

// device_ is computed from home_ after the move, and members are initialised in declaration order,
// so home_ must stay declared before device_.
Analytics::Analytics(AnalyticsHome home) : home_(std::move(home)), device_(device_properties(home_)) {
    // A service with no client never sends or reads the store, so it stays
    // usable where no store exists (the error handler before start-up).
    if (!home_.http) return;
    // Where the player is asked, nothing goes out before an answer allows it.
    if (auto stored = settings().getBool("global_analytics"))
        enabled_ = *stored;
    else
        enabled_ = !asks_for_tracking(home_);
}

Analytics::~Analytics() = default;

// Wider than enabled(), which reports only the player's side: that can be true while the master
// switch or a missing client stops every request.
bool Analytics::sending() const { return enabled_ && home_.master_switch && home_.http; }

void Analytics::logEvent(const std::string& name, json properties) {
    // Has to come before settings() is touched, because the service is also used where no store
    // exists.
    if (!sending()) return;
    // A caller's array or plain value cannot take named keys, so it is replaced by an empty
    // object.
    if (!properties.is_object()) properties = json::object();
    // Device values win over a caller's property of the same name.
    for (const auto& [key, value] : device_.items()) properties[key] = value;

    Settings& store = settings();
    const auto user_id = store.session.getString("user_id");
    const auto device_id = store.session.getString("phone_uuid");
    // Identity comes from the session alone, so whatever the caller put under these keys is
    // dropped first. A session with both ids sends both, one with a single id sends that one, and
    // only a session with neither gets the "no_user_id" placeholder.
    properties.erase("$user_id");
    properties.erase("$device_id");
    properties.erase("$distinct_id");
    if (user_id) properties["$user_id"] = *user_id;
    if (device_id) properties["$device_id"] = device_id_digest(*device_id);
    if (!user_id && !device_id) properties["$distinct_id"] = "no_user_id";
    properties["account_type"] = account_type_name(store.session.getAccountType());
    // Erased first so that with no stored skin the property is absent, not the caller's value.
    properties.erase("skin_id");
    if (auto skin = store.getString("global_skin")) properties["skin_id"] = *skin;
    properties["token"] = home_.token;

    platform::HttpRequest request;
    request.method = "POST";
    request.url = home_.base_url + "/track";
    request.headers = {{"Content-Type", "application/json"}};
    // The body is an array even for one event, as in [{"event": "app_open", "properties": {...}}].
    request.body = json::array({json{{"event", name}, {"properties", std::move(properties)}}}).dump();
    home_.http->send(std::move(request), [](const platform::HttpResponse&) {});
}

void Analytics::logAppOpen() { logEvent("app_open"); }
void Analytics::logSignIn() { logEvent("sign_in"); }
void Analytics::logSignUp() { logEvent("sign_up"); }
void Analytics::logAccountDelete() { logEvent("accout_delete"); }
void Analytics::logAvatarChange(const std::string& file) { logEvent("avatar_change", {{"avatar_file_name", file}}); }

// A game id marks a private game: mode "duel" with id "42" is sent as "duel-private" plus game_id
// "42", while "duel" without an id goes out unchanged.
void Analytics::logGameEnter(const std::string& mode, const std::optional<std::string>& gameId) {
    if (gameId)
        logEvent("game_enter", {{"game_mode", mode + "-private"}, {"game_id", *gameId}});
    else
        logEvent("game_enter", {{"game_mode", mode}});
}

void Analytics::logUnhandledError(const std::string& message, const std::string& trace) {
    logEvent("unhandled_error", {{"error_message", message}, {"stack_trace", trace}});
}

void Analytics::updateProfile(const std::string& name, const std::string& avatar) {
    if (!sending()) return;
    const auto user_id = settings().session.getString("user_id");
    // A profile is stored under the user id, so a session without one has nothing to update.
    if (!user_id) return;
    platform::HttpRequest request;
    request.method = "POST";
    // The fragment names the operation for the reader; it never reaches the server.
    request.url = home_.base_url + "/engage#profile-set";
    request.headers = {{"accept", "text/plain"}, {"content-type", "application/json"}};
    request.body = json::array({json{{"$token", home_.token},
                                     {"$distinct_id", *user_id},
                                     {"$set", {{"$name", name}, {"$avatar", avatar}}}}})
                       .dump();
    home_.http->send(std::move(request), [](const platform::HttpResponse&) {});
}

void Analytics::checkATT() {
    // Elsewhere enabled_ keeps the value the constructor gave it.
    if (!asks_for_tracking(home_)) return;
    home_.tracking->request_authorization([this, alive = lifetime_.watch()](platform::TrackingStatus status) {
        if (alive.expired()) return;
        // Anything but a clear authorisation switches events off, even if the stored value was
        // true.
        enabled_ = status == platform::TrackingStatus::authorized;
        Settings& store = settings();
        // Written only on a change. A missing value differs from both true and false, so the first
        // answer is stored even when it is a refusal.
        if (store.getBool("global_analytics") != std::optional<bool>(enabled_))
            store.setValue("global_analytics", enabled_);
    });
}

void install_analytics(AnalyticsHome home) {
    auto& services = app_services();
    // Drops the running service so the new configuration takes effect at the next analytics()
    // call. The constructor may read settings(), which therefore has to be ready by that call, not
    // by this one.
    services.analytics.reset();
    services.analytics_home = std::move(home);
}

Analytics& analytics() {
    auto& services = app_services();
    // value_or copies the configuration, so it stays in services after the service is built.
    if (!services.analytics)
        services.analytics = std::make_unique<Analytics>(services.analytics_home.value_or(AnalyticsHome{}));
    return *services.analytics;
}

void reset_analytics() {
    auto& services = app_services();
    services.analytics.reset();
    // With the configuration gone too, the next analytics() call builds a service that sends
    // nothing.
    services.analytics_home.reset();
}

}  // namespace wz::app
