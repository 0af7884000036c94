/*
 * Runs both sign-ins in two steps: the sheet reports the player's choice, then a form POST to the
 * configured address fetches the token. Without a usable sheet the listener hears of failure at
 * once, before the call returns. Each sheet or HTTP callback holds a watch on lifetime_ and drops
 * its answer once this object is gone. Facebook results arrive as events, with the token kept in
 * current_ for later reading, while an Apple result is handed over whole and not stored.
 */
#include "client/platform/providers_sign_in.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

namespace wz::platform {
namespace {

std::string encoded(const std::string& value) {
    // curl allocates the escaped text, so it is copied into a string and released with curl_free.
    char* out = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
    if (!out) return {};
    std::string text(out);
    curl_free(out);
    return text;
}

// Joins the escaped pairs with '&': user "A B" and grant "full" become user=A%20B&grant=full.
HttpRequest form_post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    for (const auto& [name, value] : fields) {
        if (!request.body.empty()) request.body += '&';
        request.body += encoded(name) + "=" + encoded(value);
    }
    return request;
}

std::optional<nlohmann::json> json_object(const HttpResponse& response) {
    if (!response.transport_ok() || response.status != 200) return std::nullopt;
    // With exceptions turned off, malformed JSON comes back as a discarded value, so callers
    // handle it just like a transport error or a non-200 status.
    auto parsed = nlohmann::json::parse(response.body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// A granted token as the stand-in gives it, or nothing when any field is off.
std::optional<FacebookAccessToken> facebook_token(const nlohmann::json& body) {
    auto token = body.find("access_token");
    auto expires = body.find("expires_at");
    auto granted = body.find("granted_permissions");
    // The type test must come first, since get_ref throws when the value is not a string.
    if (token == body.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) return std::nullopt;
    // Only a JSON integer passes; 1.5 or a quoted "1700000000" rejects the whole token.
    if (expires == body.end() || !expires->is_number_integer()) return std::nullopt;
    if (granted == body.end() || !granted->is_array()) return std::nullopt;
    FacebookAccessToken out;
    out.token = token->get<std::string>();
    out.expires_at = expires->get<std::int64_t>();
    for (const auto& p : *granted) {
        // One entry that is not a string voids the token rather than being skipped, so a
        // permission list is never partly read.
        if (!p.is_string()) return std::nullopt;
        out.granted_permissions.push_back(p.get<std::string>());
    }
    return out;
}

}  // namespace

// The client is held by reference and must outlive this object's use of it.
ProvidersSignIn::ProvidersSignIn(HttpClient& http, ProvidersSignInOptions options, SignInSheet sheet)
    : http_(http), options_(std::move(options)), sheet_(std::move(sheet)) {}

void ProvidersSignIn::facebook_init(std::function<void()> ready) { ready(); }

void ProvidersSignIn::facebook_login(const std::vector<std::string>& /*permissions*/,
                                     std::function<void(FacebookLoginEvent)> listener) {
    if (!sheet_) {
        listener(FacebookLoginEvent::failed);
        return;
    }
    // The sheet may answer after this object is destroyed, so the watch is checked before any
    // member is touched. The handler moves the listener onward, which makes it good for one
    // choice.
    sheet_(SignInSheetKind::facebook, [this, owner = lifetime_.watch(), listener = std::move(listener)](SignInChoice choice) mutable {
        if (owner.expired()) return;
        switch (choice) {
            case SignInChoice::facebook_full: request_facebook("full", std::move(listener)); break;
            case SignInChoice::facebook_no_profile: request_facebook("no_profile", std::move(listener)); break;
            default: listener(FacebookLoginEvent::cancelled); break;
        }
    });
}

void ProvidersSignIn::request_facebook(const std::string& grant, std::function<void(FacebookLoginEvent)> listener) {
    auto request = form_post(options_.providers_url + "/facebook/login",
                             {{"app_id", options_.facebook_app_id}, {"user", options_.user_name}, {"grant", grant}});
    http_.send(std::move(request), [this, owner = lifetime_.watch(), listener = std::move(listener)](const HttpResponse& response) {
        if (owner.expired()) return;
        auto body = json_object(response);
        if (!body) {
            listener(FacebookLoginEvent::failed);
            return;
        }
        // Checked before the token, because a cancelled reply without token fields would otherwise
        // be reported as failed. A value that is not a boolean is ignored.
        if (auto c = body->find("cancelled"); c != body->end() && c->is_boolean() && c->get<bool>()) {
            listener(FacebookLoginEvent::cancelled);
            return;
        }
        auto token = facebook_token(*body);
        if (!token) {
            listener(FacebookLoginEvent::failed);
            return;
        }
        // Stored before the listener runs, so facebook_current_token() already returns the new
        // token inside it. A failed or cancelled login leaves the earlier token in place.
        current_ = std::move(token);
        listener(FacebookLoginEvent::session);
    });
}

void ProvidersSignIn::apple_sign_in(const std::vector<std::string>& /*scopes*/,
                                    std::function<void(const AppleCredential&)> listener) {
    if (!options_.apple_available || !sheet_) {
        listener(AppleCredential{});
        return;
    }
    sheet_(SignInSheetKind::apple, [this, owner = lifetime_.watch(), listener = std::move(listener)](SignInChoice choice) mutable {
        if (owner.expired()) return;
        if (choice == SignInChoice::apple)
            request_apple(std::move(listener));
        else
            listener(AppleCredential{});
    });
}

void ProvidersSignIn::request_apple(std::function<void(const AppleCredential&)> listener) {
    std::vector<std::pair<std::string, std::string>> fields{{"client_id", options_.apple_client_id},
                                                            {"user", options_.user_name}};
    // The email field is left out entirely when not shared, instead of being sent empty.
    if (!options_.email.empty()) fields.emplace_back("email", options_.email);
    http_.send(form_post(options_.providers_url + "/apple/login", fields),
               [owner = lifetime_.watch(), listener = std::move(listener)](const HttpResponse& response) {
                   if (owner.expired()) return;
                   // Starts as an error and is cleared only by a non-empty identity token, so
                   // every failure reaches the single listener call below.
                   AppleCredential credential;
                   if (auto body = json_object(response)) {
                       auto token = body->find("identity_token");
                       if (token != body->end() && token->is_string() && !token->get_ref<const std::string&>().empty()) {
                           credential.isError = false;
                           credential.identityToken = token->get<std::string>();
                       }
                   }
                   listener(credential);
               });
}

}  // namespace wz::platform
