#pragma once
// The platform's sign-in facilities: Facebook login and Sign in with Apple.
// The app's adapters (client/app/facebook, client/app/apple) rely only on
// what is here. Every listener runs on the event thread, possibly before the
// call that started it returns.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wz::platform {

struct FacebookAccessToken {
    std::string token;
    std::int64_t expires_at = 0;  // seconds since the epoch
    std::vector<std::string> granted_permissions;

    bool has_permission(const std::string& name) const;
};

enum class FacebookLoginEvent { cancelled, failed, session, other };

struct AppleCredential {
    bool isError = true;
    std::string identityToken;  // only when isError is false
};

class SignIn {
public:
    virtual ~SignIn();

    // ready runs once the facility can log in.
    virtual void facebook_init(std::function<void()> ready) = 0;
    virtual void facebook_login(const std::vector<std::string>& permissions,
                                std::function<void(FacebookLoginEvent)> listener) = 0;
    virtual std::optional<FacebookAccessToken> facebook_current_token() const = 0;

    // scopes: "name", "email".
    virtual void apple_sign_in(const std::vector<std::string>& scopes,
                               std::function<void(const AppleCredential&)> listener) = 0;
};

}  // namespace wz::platform
