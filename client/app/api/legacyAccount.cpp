#include "client/app/api/legacyAccount.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "client/app/api/accountTypes.h"
#include "client/app/api/requestEncoding.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/uuid.h"
#include "client/engine/console.h"

namespace wz::app {
namespace {

using nlohmann::json;

// Tokens are renewed this long before they expire, so a round never starts
// on a token that dies in the middle of it.
constexpr std::int64_t kRenewAheadSeconds = 1800;

const char* action_text(const std::string& action) { return action.c_str(); }

// Replaces each occurrence of the secret with "***". An empty secret returns early because find
// would match it at every position and the loop would never end.
std::string redact(std::string text, const std::optional<std::string>& secret) {
    if (!secret || secret->empty()) return text;
    // The search resumes after the three stars just written, so a secret such as "*" is not found
    // again inside its own replacement.
    for (std::size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 3))
        text.replace(at, secret->size(), "***");
    return text;
}

struct Tokens {
    std::string access, jwt, user_id;
    double expire_in = 0;
    std::optional<std::string> phone_id;
};

wz::Result<json> tokens_from_json(const json& body) {
    if (!body.is_object()) return wz::Error{"expected an object"};
    WZ_TRY(access, json_text(body, "AccessToken"));
    WZ_TRY(jwt, json_text(body, "NewToken"));
    WZ_TRY(expire, json_number(body, "ExpireIn"));
    if (!std::isfinite(expire) || expire < 0) return wz::Error{"ExpireIn: expected a number of seconds"};
    WZ_TRY(user, json_id(body, "UserId"));
    json out = {{"token", access}, {"token_jwt", jwt}, {"expire_in", expire}, {"user_id", user}};
    if (body.contains("PhoneId") && !body["PhoneId"].is_null()) {
        WZ_TRY(phone, json_id(body, "PhoneId"));
        out["phone_id"] = phone;
    }
    return out;
}

}  // namespace

// "/Date(1700000000000)/" gives 1700000000.0. The scan goes on past brackets that don't fit, so
// "(x) (1500)" gives 1.5.
std::optional<double> parse_added(const std::string& text) {
    for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
        std::size_t end = open + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // At least one digit is needed and the bracket must close right after the digits: "()" and
        // "(1500+0200)" are both passed over.
        if (end > open + 1 && end < text.size() && text[end] == ')')
            return std::stod(text.substr(open + 1, end - open - 1)) / 1000.0;
    }
    return std::nullopt;
}

wz::Result<json> profile_from_json(const json& answer) {
    if (!answer.is_object()) return wz::Error{"expected an object"};
    json out = json::object();
    for (auto [key, field] : {std::pair{"DisplayName", "display_name"}, std::pair{"AvatarL", "avatar"}}) {
        WZ_TRY(v, json_text(answer, key));
        out[field] = v;
    }
    for (auto [key, field] :
         {std::pair{"Points", "points"}, std::pair{"Games", "games"}, std::pair{"Words", "words_all"},
          std::pair{"MaxWords", "words_max"}}) {
        WZ_TRY(v, json_integer(answer, key));
        out[field] = v;
    }
    WZ_TRY(avg, json_number(answer, "AvgPoints"));
    out["points_avg"] = avg;
    WZ_TRY(added, json_text(answer, "Added"));
    out["added"] = parse_added(added).value_or(0.0);

    json badges = json::array();
    if (answer.contains("Badges") && !answer["Badges"].is_null()) {
        WZ_TRY(list, json_array(answer, "Badges"));
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& row = (*list)[i];
            const std::string path = item_path("Badges", i);
            if (!row.is_object()) return wz::Error{path + ": expected an object"};
            WZ_TRY(name, json_text(row, "Name", path));
            WZ_TRY(url, json_text(row, "Url", path));
            badges.push_back({{"name", name}, {"url", url}});
        }
    }
    out["badges"] = std::move(badges);
    return out;
}

std::unique_ptr<LegacyAccount> LegacyAccount::create(LegacyAccountOptions options) {
    return std::unique_ptr<LegacyAccount>(new LegacyAccount(std::move(options)));
}

LegacyAccount::LegacyAccount(LegacyAccountOptions options) : options_(std::move(options)) {
    if (!options_.device_creation) options_.device_creation = std::make_shared<DeviceAccountCreation>();
}

// report reads the listener when an answer arrives, so a new one also receives the events of
// requests already under way.
void LegacyAccount::setEventListener(ApiListener listener) { listener_ = std::move(listener); }

int LegacyAccount::getAccountType() const { return options_.settings.session.getAccountType(); }

void LegacyAccount::logout() { options_.settings.session.logout(); }

// Reports at once if the stored token has enough life left, otherwise signs in again with whatever
// the stored account type uses. In the second case the event's action is "login" or "register",
// not "verify".
void LegacyAccount::verifyToken() {
    auto& session = options_.settings.session;
    const int type = session.getAccountType();
    const auto expires = static_cast<std::int64_t>(session.getNumber("token_expires").value_or(0));
    // With an expiry of 10000 the limit is 8200: at 8199 the token still counts, at 8200 a new
    // sign-in starts. A missing expiry was read as 0 and also leads to a sign-in.
    if (options_.settings.now() < expires - kRenewAheadSeconds) {
        ApiEvent event = api_result("auth", 200);
        event.accountType = type;
        event.action = "verify";
        report(event);
        return;
    }
    switch (type) {
        case accountTypes::email:
            // pending is false because these are the stored credentials, not ones the user just
            // typed.
            email_sign_in(session.getString("email").value_or(""), session.getString("password").value_or(""),
                          false);
            break;
        case accountTypes::facebook:
            loginFB();
            break;
        case accountTypes::apple:
            loginApple();
            break;
        default:
            device_sign_in();
            break;
    }
}

// The typed credentials wait in the pending fields and reach the session only once the server has
// accepted them.
void LegacyAccount::loginEmail(const std::string& email, const std::string& password) {
    pending_email_ = email;
    pending_password_ = password;
    email_sign_in(email, password, true);
}

void LegacyAccount::registerEmail(const std::string& username, const std::string& email,
                                  const std::string& password) {
    pending_email_ = email;
    pending_password_ = password;
    send_auth("/api/createaccount",
              {{"username", username}, {"email", email}, {"password", password}, {"client_id", options_.client_id}},
              accountTypes::email, "register", true);
}

void LegacyAccount::loginFB() { provider_sign_in(accountTypes::facebook); }

void LegacyAccount::loginApple() { provider_sign_in(accountTypes::apple); }

// The stored account type is kept, and "renew" tells on_auth_answer to update the tokens and
// nothing else.
void LegacyAccount::renewToken() {
    send_auth("/api/renewtoken",
              {{"access_token", options_.settings.session.getString("token").value_or("")},
               {"client_id", options_.client_id}},
              getAccountType(), "renew", false);
}

void LegacyAccount::getProfile() {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = with_token("/api/user");
    send(std::move(request), [](LegacyAccount& self, const platform::HttpResponse& r) {
        ApiEvent event = answer_to_event("profile", r, profile_from_json);
        if (event.isError) self.print_failure(event);
        self.report(event);
    });
}

void LegacyAccount::updateUsername(const std::string& name) {
    platform::HttpRequest request;
    request.method = "PUT";
    request.url = with_token("/api/updateusername");
    request.headers = {{"Content-Type", kFormContentType}};
    request.body = form_body({{"username", name}});
    send(std::move(request), [](LegacyAccount& self, const platform::HttpResponse& r) {
        ApiEvent event = answer_to_event("update_username", r, nullptr);
        if (event.isError) self.print_failure(event);
        self.report(event);
    });
}

void LegacyAccount::deleteAccount() {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = with_token("/api/deleteaccount");
    request.headers = {{"Content-Type", kFormContentType}};
    send(std::move(request), [](LegacyAccount& self, const platform::HttpResponse& r) {
        ApiEvent event = answer_to_event("delete_account", r, nullptr);
        if (event.isError) self.print_failure(event);
        self.report(event);
    });
}

void LegacyAccount::device_sign_in() {
    auto stored = options_.settings.session.getString("phone_uuid");
    if (!stored || stored->empty()) {
        // Kept unless the answer names the account's identifier itself: a
        // forgotten one would make the next sign-in create another account.
        auto& creation = *options_.device_creation;
        if (creation.in_flight) {
            creation.waiting.push_back({this, lifetime_.watch()});
            return;
        }
        creation.in_flight = true;
        std::string id = uuid::create();
        send_auth("/api/createphoneaccount", {{"phone_id", id}, {"client_id", options_.client_id}},
                  accountTypes::device, "register", false, id);
    } else {
        send_auth("/api/phoneauth", {{"phone_id", *stored}, {"client_id", options_.client_id}},
                  accountTypes::device, "login", false);
    }
}

void LegacyAccount::email_sign_in(const std::string& email, const std::string& password, bool pending) {
    send_auth("/api/simpleauth", {{"email", email}, {"password", password}, {"client_id", options_.client_id}},
              accountTypes::email, "login", pending);
}

void LegacyAccount::provider_sign_in(int account_type) {
    const ProviderLogin& login = account_type == accountTypes::apple ? options_.apple_login : options_.facebook_login;
    SignInListener done = [self = this, owner = lifetime_.watch(), account_type](const SignInResult& result) {
        if (owner.expired()) return;
        const bool apple = account_type == accountTypes::apple;
        if (result.cancelled) {
            self->auth_failure(account_type, "login", std::nullopt, std::nullopt);
        } else if (result.token) {
            if (apple)
                self->send_auth("/api/appleauth", {{"token", *result.token}, {"client_id", self->options_.client_id}},
                                account_type, "login", false);
            else
                self->send_auth("/api/fbauth",
                                {{"fb_access_token", *result.token}, {"client_id", self->options_.client_id}},
                                account_type, "login", false);
        } else {
            self->auth_failure(account_type, "login", apple ? "Apple login error" : "Facebook login error",
                               std::nullopt);
        }
    };
    if (!login) {
        done(SignInResult{std::nullopt, true});
        return;
    }
    login(std::move(done));
}

void LegacyAccount::send_auth(const std::string& path, const Fields& fields, int account_type,
                              const std::string& action, bool pending, std::optional<std::string> new_phone_id) {
    SignIn sign_in{account_type, action, std::nullopt, std::move(new_phone_id),
                   options_.settings.session.getAccountType()};
    if (pending && pending_email_ && pending_password_) sign_in.credentials = {*pending_email_, *pending_password_};
    platform::HttpRequest request;
    request.method = "POST";
    request.url = options_.base_url + path;
    request.headers = {{"Content-Type", kFormContentType}};
    request.body = form_body(fields);
    // Only a creation answers the clients waiting for it.
    std::shared_ptr<DeviceAccountCreation> creation = sign_in.new_phone_id ? options_.device_creation : nullptr;
    options_.http.send(std::move(request), [self = this, owner = lifetime_.watch(), settings = &options_.settings, log_sign_up = options_.log_sign_up,
                                            sign_in = std::move(sign_in), creation](const platform::HttpResponse& r) {
        // The server has signed in or created the account whether or not
        // anyone still listens; dropping its tokens would cost that account.
        ApiEvent event = store_sign_in(*settings, log_sign_up, sign_in, r);
        std::vector<DeviceAccountCreation::Waiting> waiting;
        if (creation) {
            creation->in_flight = false;
            waiting.swap(creation->waiting);
        }
        // Each listener may destroy its own client or another one.
        if (!owner.expired()) self->on_auth_answer(event, sign_in);
        for (auto& w : waiting)
            if (!w.owner.expired()) w.account->on_auth_answer(event, sign_in);
    });
}

ApiEvent LegacyAccount::store_sign_in(Settings& settings, const std::function<void()>& log_sign_up,
                                      const SignIn& sign_in, const platform::HttpResponse& response) {
    ApiEvent event = answer_to_event("auth", response, tokens_from_json);
    event.accountType = sign_in.account_type;
    event.action = sign_in.action;
    if (event.isError || event.code != 200 || !event.data) return event;
    auto& session = settings.session;
    if (session.getAccountType() != sign_in.session_type) {
        // Another sign-in replaced the session while this one was on its way:
        // its tokens belong to an account the player has left.
        engine::console_line("Sign-in answer not stored: the session changed to another account");
        event.data.reset();
        return event;
    }
    const json& t = *event.data;
    std::optional<std::string> phone = sign_in.new_phone_id;
    if (t.contains("phone_id")) phone = t["phone_id"].get<std::string>();
    session.updateToken(t["token"].get<std::string>(), t["token_jwt"].get<std::string>(), t["expire_in"].get<double>(),
                        t["user_id"].get<std::string>(), phone);
    if (sign_in.action != "renew") {
        if (sign_in.account_type == accountTypes::email) {
            // Only the answer to the request that used them may store them:
            // a silent re-sign-in with the stored ones proves nothing about
            // credentials a failed login left pending.
            if (sign_in.credentials) session.setEmailAccount(sign_in.credentials->first, sign_in.credentials->second);
        } else if (sign_in.account_type == accountTypes::facebook) {
            if (session.getAccountType() != accountTypes::facebook) session.setFacebookAccount();
        } else if (sign_in.account_type == accountTypes::apple) {
            if (session.getAccountType() != accountTypes::apple) session.setAppleAccount();
        } else if (sign_in.account_type == accountTypes::device && sign_in.action == "register") {
            if (log_sign_up) log_sign_up();
        }
    }
    event.data.reset();
    return event;
}

void LegacyAccount::on_auth_answer(const ApiEvent& event, const SignIn& sign_in) {
    if (event.isError) {
        auth_failure(sign_in.account_type, sign_in.action, event.message, event.response);
        return;
    }
    if (event.code == 200 && sign_in.credentials) {
        pending_email_.reset();
        pending_password_.reset();
    }
    report(event);
}

void LegacyAccount::send(platform::HttpRequest request,
                         std::function<void(LegacyAccount&, const platform::HttpResponse&)> done) {
    options_.http.send(std::move(request), [this, owner = lifetime_.watch(), done = std::move(done)](
                                               const platform::HttpResponse& r) {
        if (!owner.expired()) done(*this, r);
    });
}

// The token is read at the time of the call; a missing one goes out as an empty parameter.
std::string LegacyAccount::with_token(const std::string& path) const {
    return url_with_query(options_.base_url, path,
                          {{"access_token", options_.settings.session.getString("token").value_or("")}});
}

void LegacyAccount::report(const ApiEvent& event) {
    if (!listener_) return;
    // A copy: the listener may replace itself or destroy this client, after
    // which nothing here is touched.
    ApiListener listener = listener_;
    listener(event);
}

// Masks both the password waiting in a login and the stored one, since a server's text may echo
// either. An absent text becomes empty.
std::string LegacyAccount::secret_free(const std::optional<std::string>& text) const {
    std::string out = text.value_or("");
    out = redact(std::move(out), pending_password_);
    return redact(std::move(out), options_.settings.session.getString("password"));
}

void LegacyAccount::print_failure(const ApiEvent& event) const {
    engine::console_line("ACCOUNT API ERROR");
    engine::console_line("Endpoint: " + event.endpoint);
    engine::console_line("Message: " + secret_free(event.message));
    engine::console_line("Response: " + secret_free(event.response));
}

// Builds its own event because a provider failure has no HTTP answer to start from. Printing comes
// first, as message and response are moved into the event afterwards.
void LegacyAccount::auth_failure(int account_type, const std::string& action, std::optional<std::string> message,
                                 std::optional<std::string> response) {
    engine::console_line("ACCOUNT API ERROR");
    engine::console_line("Endpoint: auth");
    engine::console_line("Account type: " + std::to_string(account_type));
    engine::console_line(std::string("Action: ") + action_text(action));
    engine::console_line("Message: " + secret_free(message));
    engine::console_line("Response: " + secret_free(response));
    ApiEvent event;
    event.endpoint = "auth";
    event.isError = true;
    event.message = std::move(message);
    event.response = std::move(response);
    event.accountType = account_type;
    event.action = action;
    report(event);
}

}  // namespace wz::app
