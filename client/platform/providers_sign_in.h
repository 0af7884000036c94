#pragma once
// The desktop's sign-in facility: the player picks on a sheet (drawn by the
// app, handed in as `Sheet`) and the tokens come from the providers stand-in
// at the configured address, so the legacy server can check them as it
// would the real providers' tokens.
#include <functional>
#include <string>

#include "client/platform/http.h"
#include "client/platform/lifetime.h"
#include "client/platform/sign_in.h"

namespace wz::platform {

enum class SignInSheetKind { facebook, apple };
enum class SignInChoice { facebook_full, facebook_no_profile, apple, cancel };
using SignInSheet = std::function<void(SignInSheetKind, std::function<void(SignInChoice)>)>;

struct ProvidersSignInOptions {
    std::string providers_url;  // no trailing slash
    std::string facebook_app_id;
    std::string apple_client_id;
    std::string user_name = "Gracz Testowy";  // the simulated person
    std::string email;                         // Apple only; empty = not shared
    bool apple_available = false;              // iOS device profiles only
};

class ProvidersSignIn final : public SignIn {
public:
    ProvidersSignIn(HttpClient& http, ProvidersSignInOptions options, SignInSheet sheet);

    void facebook_init(std::function<void()> ready) override;
    void facebook_login(const std::vector<std::string>& permissions,
                        std::function<void(FacebookLoginEvent)> listener) override;
    std::optional<FacebookAccessToken> facebook_current_token() const override { return current_; }
    void apple_sign_in(const std::vector<std::string>& scopes,
                       std::function<void(const AppleCredential&)> listener) override;

private:
    void request_facebook(const std::string& grant, std::function<void(FacebookLoginEvent)> listener);
    void request_apple(std::function<void(const AppleCredential&)> listener);

    HttpClient& http_;
    ProvidersSignInOptions options_;
    SignInSheet sheet_;
    std::optional<FacebookAccessToken> current_;
    Lifetime lifetime_;
};

}  // namespace wz::platform
