#pragma once
// `api/legacyAccount`: the only client that talks to the legacy server about
// accounts. It signs in, keeps the session tokens fresh, fetches the profile,
// changes the name and deletes the account, writing what it learns into the
// session section. Every operation that reports ends in exactly one ApiEvent
// for the current listener; nothing raises.
//
// A sign-in's answer is stored in the session even when the client is gone
// by the time it arrives (its panel paused, its screen closed): only the
// event is dropped then. Other answers for a gone client are dropped whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/app/api/apiEvent.h"
#include "client/app/signin/signInResult.h"
#include "client/engine/lifetime.h"
#include "client/platform/http.h"

namespace wz::app {

class Settings;

// The "profile" event's data: display_name, avatar, points, points_avg,
// games, words_all, words_max, added (seconds since the epoch, fraction kept;
// 0 when the server's text held no parenthesised digits) and badges (a list
// of {name, url} in the answer's order).
//
// The first run of decimal digits standing directly between "(" and ")",
// read as milliseconds since the epoch, in seconds.
std::optional<double> parse_added(const std::string& text);

// Builds that data from a decoded answer, checking every field's type; the
// error names the first field that is missing or of the wrong type.
wz::Result<nlohmann::json> profile_from_json(const nlohmann::json& answer);

using ProviderLogin = std::function<void(SignInListener)>;

class LegacyAccount;

// A device account creation on its way, shared by every account client of
// the app: a client that needs one while another's is in flight waits for
// that answer instead of creating a second account (a panel paused and
// resumed before the first answer came).
struct DeviceAccountCreation {
    struct Waiting {
        LegacyAccount* account;
        engine::Lifetime::Watch owner;
    };
    bool in_flight = false;
    std::vector<Waiting> waiting;
};

struct LegacyAccountOptions {
    platform::HttpClient& http;
    Settings& settings;          // session keys and the wall clock
    std::string base_url;        // no trailing slash
    std::string client_id;
    ProviderLogin facebook_login;  // empty: every Facebook sign-in is cancelled
    ProviderLogin apple_login;
    std::function<void()> log_sign_up;  // analytics, after a new device account
    std::shared_ptr<DeviceAccountCreation> device_creation;  // empty: this client's own
};

class LegacyAccount {
public:
    static std::unique_ptr<LegacyAccount> create(LegacyAccountOptions options);
    LegacyAccount(const LegacyAccount&) = delete;
    LegacyAccount& operator=(const LegacyAccount&) = delete;

    void setEventListener(ApiListener listener);
    int getAccountType() const;
    void logout();

    void verifyToken();
    void loginEmail(const std::string& email, const std::string& password);
    void registerEmail(const std::string& username, const std::string& email, const std::string& password);
    void loginFB();
    void loginApple();
    void renewToken();
    void getProfile();
    void updateUsername(const std::string& name);
    void deleteAccount();

private:
    explicit LegacyAccount(LegacyAccountOptions options);

    using Fields = std::vector<std::pair<std::string, std::string>>;
    // What the answer to one auth request needs to store the session on its
    // own, without the client that sent it.
    struct SignIn {
        int account_type = 0;
        std::string action;
        // The pending e-mail credentials the request was made with.
        std::optional<std::pair<std::string, std::string>> credentials;
        // The identifier a device account creation generated.
        std::optional<std::string> new_phone_id;
        // The session's account type when the request went out.
        int session_type = 0;
    };

    void device_sign_in();
    // `pending`: the answer may store the pending credentials.
    void email_sign_in(const std::string& email, const std::string& password, bool pending);
    void provider_sign_in(int account_type);
    void send_auth(const std::string& path, const Fields& fields, int account_type, const std::string& action,
                   bool pending, std::optional<std::string> new_phone_id = std::nullopt);
    // Stores what a sign-in answer holds (tokens, account type, credentials)
    // and gives the event to report.
    static ApiEvent store_sign_in(Settings& settings, const std::function<void()>& log_sign_up, const SignIn& sign_in,
                                  const platform::HttpResponse& response);
    void on_auth_answer(const ApiEvent& event, const SignIn& sign_in);
    void send(platform::HttpRequest request, std::function<void(LegacyAccount&, const platform::HttpResponse&)> done);
    std::string with_token(const std::string& path) const;

    void report(const ApiEvent& event);
    std::string secret_free(const std::optional<std::string>& text) const;
    void print_failure(const ApiEvent& event) const;
    void auth_failure(int account_type, const std::string& action, std::optional<std::string> message,
                      std::optional<std::string> response);

    LegacyAccountOptions options_;
    ApiListener listener_;
    std::optional<std::string> pending_email_, pending_password_;
    // Answers and sign-in sheets may come back after it is gone.
    engine::Lifetime lifetime_;
};

}  // namespace wz::app
