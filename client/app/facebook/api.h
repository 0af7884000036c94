#pragma once
// `facebook/api`: a Facebook access token for the account client. A current
// token with more than 300 s left is handed over at once, without a dialog;
// otherwise the facility is initialised (once per run) and a login asks for
// "public_profile".
#include <memory>
#include <vector>

#include "client/app/signin/signInResult.h"
#include "client/engine/lifetime.h"
#include "client/platform/clock.h"
#include "client/platform/sign_in.h"

namespace wz::app::facebook {

inline constexpr std::int64_t kMinTokenLifeSeconds = 300;

class Api {
public:
    Api(platform::SignIn& facility, const platform::Clock& clock);
    ~Api();
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

    // The listener is called exactly once, possibly before login returns.
    // Facility events after this object is gone are dropped.
    void login(SignInListener listener);
    bool initialised() const { return initialised_; }

private:
    void start_login(SignInListener listener);
    std::optional<platform::FacebookAccessToken> token_with_profile() const;

    platform::SignIn& facility_;
    const platform::Clock& clock_;
    bool initialised_ = false;
    bool initialising_ = false;
    std::vector<SignInListener> waiting_;  // logins that came while initialising
    engine::Lifetime lifetime_;  // a late answer finds the adapter gone
};

// The app-wide adapter. Without an installed facility a login is cancelled.
void install(platform::SignIn& facility, const platform::Clock& clock);
void reset();
void login(SignInListener listener);

}  // namespace wz::app::facebook
