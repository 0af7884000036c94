#include "server/providers/providers_service.h"

#include <chrono>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/utf8.h"
#include "server/core/auth/jwt.h"
#include "server/core/auth/tokens.h"
#include "server/core/http/forms.h"
#include "server/providers/analytics_events.h"
#include "server/providers/analytics_log.h"
#include "server/providers/facebook_tokens.h"
#include "server/providers/loopback.h"

namespace wz::providers {

using nlohmann::json;
using wz::server::Config;
using wz::server::Reply;
using wz::server::Request;
using wz::server::Response;

namespace {

constexpr const char* kDefaultUser = "Gracz Testowy";

// Filled during setup and passed to the handlers as const, so they read it without a lock. The log
// is the one member that changes afterwards, and it does its own locking.
struct ProvidersState {
    std::string facebook_app_id;
    std::string facebook_app_secret;
    std::int64_t facebook_token_seconds = 0;

    // Optional only because the key is loaded after the state is created. Handlers dereference it
    // unchecked, which holds because routes are added after it is set.
    std::optional<wz::server::KeyPair> apple_key;
    std::string apple_kid;
    std::string apple_issuer;
    std::vector<std::string> apple_client_ids;
    std::int64_t apple_token_seconds = 0;

    std::string analytics_token;
    std::unique_ptr<AnalyticsLog> analytics;
};

std::int64_t now_ms() {
    using namespace std::chrono;
    // Wall-clock time, since the values leave the process as epoch times; token code divides by
    // 1000 to get seconds.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Strips the end only, so a secret file saved with a final newline still works, while leading
// spaces remain part of the secret.
std::string trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// A display name or e-mail from a form: optional, valid UTF-8 (the form
// parser checks), not blank, of reasonable length.
wz::Result<std::string> optional_text(const wz::server::Params& params, const std::string& name, std::string fallback,
                                      std::size_t max_chars) {
    auto it = params.find(name);
    // Only an absent field takes the fallback, and the fallback itself isn't checked: apple_login
    // relies on this when it passes "" for no email.
    if (it == params.end()) return fallback;
    if (it->second.empty() || utf8::length(it->second) > max_chars)
        return wz::failure(name + " must be 1 to " + std::to_string(max_chars) + " characters");
    return it->second;
}

// The grant field plays the person's choice in the login dialog: full gives both permissions,
// no_profile declines public_profile, and cancel ends without a token. An absent field counts as
// full.
Response facebook_login(const ProvidersState& state, const Request& request) {
    auto params = wz::server::form_params(request);
    if (!params) return Response::error(400, params.error().message);
    auto app = params->find("app_id");
    if (app == params->end() || !wz::server::constant_time_equal(app->second, state.facebook_app_id))
        return Response::error(400, "unknown app_id");
    auto user = optional_text(params.value(), "user", kDefaultUser, 64);
    if (!user) return Response::error(400, user.error().message);
    std::string grant = params->count("grant") ? params->at("grant") : "full";
    // Cancelling is a normal outcome, hence the 200, but the checks above still come first, so a
    // cancelled login with a bad user gets 400.
    if (grant == "cancel") return Response::json(200, {{"cancelled", true}});
    std::vector<std::string> granted, declined;
    if (grant == "full") granted = {"public_profile", "email"};
    else if (grant == "no_profile") {
        granted = {"email"};
        declined = {"public_profile"};
    } else return Response::error(400, "grant must be full, no_profile or cancel");

    // The values are matched to FacebookGrant's fields by position, so reordering its strings
    // would silently mix up the ids and the name. Milliseconds are cut to whole seconds before the
    // lifetime is added.
    FacebookGrant token_grant{state.facebook_app_id, facebook_user_id(user.value()), user.value(),
                              now_ms() / 1000 + state.facebook_token_seconds, granted};
    return Response::json(200, {{"access_token", issue_facebook_token(token_grant, state.facebook_app_secret)},
                                {"expires_at", token_grant.expires_at},
                                {"user_id", token_grant.user_id},
                                {"granted_permissions", granted},
                                {"declined_permissions", declined}});
}

// The app's credentials come as "Bearer <app_id>|<app secret>".
bool app_credentials_hold(const ProvidersState& state, const Request& request) {
    auto credentials = request.bearer_token();
    if (!credentials) return false;
    // Split at the first bar, so the secret may contain one but the app id may not.
    auto bar = credentials->find('|');
    if (bar == std::string_view::npos) return false;
    // Both halves are compared before the results are combined, so a wrong app id doesn't skip the
    // secret check.
    bool app_ok = wz::server::constant_time_equal(credentials->substr(0, bar), state.facebook_app_id);
    bool secret_ok = wz::server::constant_time_equal(credentials->substr(bar + 1), state.facebook_app_secret);
    return app_ok && secret_ok;
}

Response facebook_debug_token(const ProvidersState& state, const Request& request) {
    if (!app_credentials_hold(state, request)) return Response::error(401, "bad app credentials");
    auto params = wz::server::query_params(request);
    if (!params) return Response::error(400, params.error().message);
    auto input = params->find("input_token");
    if (input == params->end() || input->second.empty()) return Response::error(400, "input_token is missing");
    auto grant = read_facebook_token(input->second, state.facebook_app_secret);
    // A matching hash proves only that the secret was used, so the app id and expiry are checked
    // too. A token whose expires_at equals the current second is already invalid.
    bool valid = grant && grant->app_id == state.facebook_app_id && grant->expires_at > now_ms() / 1000;
    if (!valid) {
        // A bad token is an answer about the token, not a failed request, so the status is 200.
        // The caller isn't told whether form, hash, app or expiry was at fault.
        return Response::json(200, {{"data", {{"app_id", state.facebook_app_id}, {"is_valid", false},
                                              {"scopes", json::array()}}}});
    }
    return Response::json(200, {{"data", {{"app_id", grant->app_id},
                                          {"is_valid", true},
                                          {"expires_at", grant->expires_at},
                                          {"user_id", grant->user_id},
                                          {"scopes", grant->scopes},
                                          {"name", grant->name}}}});
}

Response apple_login(const ProvidersState& state, const Request& request) {
    auto params = wz::server::form_params(request);
    if (!params) return Response::error(400, params.error().message);
    auto client = params->find("client_id");
    if (client == params->end()) return Response::error(400, "client_id is missing");
    bool known = false;
    for (const auto& id : state.apple_client_ids) known = known || id == client->second;
    if (!known) return Response::error(400, "unknown client_id");
    auto user = optional_text(params.value(), "user", kDefaultUser, 64);
    if (!user) return Response::error(400, user.error().message);
    auto email = optional_text(params.value(), "email", "", 254);
    if (!email) return Response::error(400, email.error().message);
    // Empty here means the field was absent, because optional_text refuses one that is present but
    // empty.
    if (!email->empty() && email->find('@') == std::string::npos) return Response::error(400, "email is not an address");

    std::int64_t now = now_ms() / 1000;
    // The subject is derived from the user name alone, so repeated logins with one name give the
    // same account, whatever the client or email. Its 32 hex digits are the first 128 bits of the
    // digest.
    json claims = {{"iss", state.apple_issuer},
                   {"aud", client->second},
                   {"sub", "001." + wz::server::sha256_hex("apple-user:" + user.value()).substr(0, 32)},
                   {"iat", now},
                   {"exp", now + state.apple_token_seconds},
                   {"name", user.value()}};
    // Without an address the claim is left out, not sent empty.
    if (!email->empty()) claims["email"] = email.value();
    return Response::json(200, {{"identity_token", wz::server::jwt_sign(claims, *state.apple_key, state.apple_kid)}});
}

// Serves both intake routes, with track choosing the reader. A malformed body or wrong token is
// answered at once; otherwise the reply moves into the log callback and must not be used here
// again.
void analytics_intake(const ProvidersState& state, const Request& request, Reply reply, bool track) {
    auto read = track ? read_track_body(request.body, state.analytics_token, now_ms())
                      : read_engage_body(request.body, state.analytics_token, now_ms());
    if (!read) return reply(Response::error(400, read.error().message));
    auto params = wz::server::query_params(request);
    // A query string that fails to parse doesn't refuse the events; it only means the short answer
    // form.
    bool verbose = params && params->count("verbose") && params->at("verbose") == "1";
    // Both forms use status 200, so a refusal shows only in the body: "0", or status 0 with the
    // error text when verbose.
    auto answer = [verbose](bool ok, std::string error) {
        if (verbose) return Response::json(200, {{"status", ok ? 1 : 0}, {"error", ok ? json(nullptr) : json(error)}});
        return Response::text(200, ok ? "1" : "0");
    };
    if (!read->accepted) return reply(answer(false, "unknown project token"));
    // The callback runs on the log's writer thread, or on this one if the log has stopped. It
    // therefore owns its captures and touches neither request nor state.
    state.analytics->append(std::move(read->lines), [reply = std::move(reply), answer](wz::Status status) {
        if (!status) return reply(Response::error(503, "analytics log unavailable"));
        reply(answer(true, ""));
    });
}

}  // namespace

wz::Status setup_providers(wz::server::ServiceContext& context, wz::server::Router& router) {
    const Config& config = context.config;
    auto state = std::make_shared<ProvidersState>();

    auto app_id = config.get_string("facebook.app_id", "100000000000001");
    if (!app_id) return app_id.error();
    if (app_id->empty()) return config.error_at("facebook.app_id", "must not be empty");
    state->facebook_app_id = app_id.value();
    auto secret_file = config.get_string("facebook.app_secret_file", "keys/facebook-app-secret");
    if (!secret_file) return secret_file.error();
    auto secret = wz::files::read(context.in_data_dir(secret_file.value()));
    if (!secret) return config.error_at("facebook.app_secret_file", secret.error().message);
    state->facebook_app_secret = trim(secret.value());
    if (state->facebook_app_secret.size() < 16)
        return config.error_at("facebook.app_secret_file", "the secret is shorter than 16 bytes");
    auto fb_seconds = config.get_int_in("facebook.token_lifetime_seconds", 60 * 24 * 3600, 60, 365 * 24 * 3600);
    if (!fb_seconds) return fb_seconds.error();
    state->facebook_token_seconds = fb_seconds.value();

    auto key_file = config.get_string("apple.signing_key_file", "keys/apple-signing.pem");
    if (!key_file) return key_file.error();
    auto key = wz::server::KeyPair::load_pem_file(context.in_data_dir(key_file.value()));
    if (!key) return config.error_at("apple.signing_key_file", key.error().message);
    state->apple_key.emplace(key.value());
    // The key id follows the key, so a new key is a new kid and verifiers refetch.
    state->apple_kid = "apple-" + wz::server::sha256_hex(state->apple_key->public_key().raw()).substr(0, 16);
    auto issuer = config.get_string("apple.issuer", "https://127.0.0.1:8443/apple");
    auto clients = config.get_strings("apple.client_ids", {"pl.wyrazomat.app.signin"});
    auto apple_seconds = config.get_int_in("apple.token_lifetime_seconds", 600, 10, 24 * 3600);
    if (!issuer) return issuer.error();
    if (!clients) return clients.error();
    if (!apple_seconds) return apple_seconds.error();
    state->apple_issuer = issuer.value();
    state->apple_client_ids = clients.value();
    state->apple_token_seconds = apple_seconds.value();

    auto token = config.get_string("analytics.project_token", "3b9e1f0c7a2d4e6f8b1c5a9d0e2f4a6c");
    auto log_file = config.get_string("analytics.log_file", "analytics.jsonl");
    if (!token) return token.error();
    if (!log_file) return log_file.error();
    state->analytics_token = token.value();
    auto log = AnalyticsLog::open(context.in_data_dir(log_file.value()));
    if (!log) return config.error_at("analytics.log_file", log.error().message);
    state->analytics = std::move(log.value());
    context.at_stop([state] { state->analytics->stop(); });

    router.add_sync("POST", "/facebook/login", [state](const Request& r) { return facebook_login(*state, r); });
    router.add_sync("GET", "/facebook/debug_token", [state](const Request& r) { return facebook_debug_token(*state, r); });
    router.add_sync("POST", "/apple/login", [state](const Request& r) { return apple_login(*state, r); });
    router.add_sync("GET", "/apple/keys", [state](const Request&) {
        return Response::json(200, wz::server::jwks_json(state->apple_key->public_key(), state->apple_kid));
    });
    router.add("POST", "/track", [state](const Request& r, Reply reply) { analytics_intake(*state, r, std::move(reply), true); });
    router.add("POST", "/engage", [state](const Request& r, Reply reply) { analytics_intake(*state, r, std::move(reply), false); });
    return wz::success();
}

wz::server::ServiceDefinition providers_service() {
    wz::server::ServiceDefinition definition;
    definition.name = "wyrazomat-providers";
    definition.default_listen = "127.0.0.1:8443";
    definition.setup = setup_providers;
    return definition;
}

int run_providers(int argc, char** argv) {
    auto definition = providers_service();
    // Parsed here only to learn the host; run_service gets the raw arguments again.
    auto options = wz::server::parse_service_options(argc, argv, definition);
    // A bad command line is reported by run_service itself.
    if (options && !is_loopback_host(options->host)) {
        std::cerr << definition.name << ": refusing to listen on " << options->host
                  << ": the stand-in serves loopback only (127.0.0.0/8, ::1)" << std::endl;
        // Returns before run_service is called, so no key is read and no log file created.
        return 2;
    }
    return wz::server::run_service(argc, argv, std::move(definition));
}

}  // namespace wz::providers
