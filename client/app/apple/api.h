#pragma once
// `apple/api`: an Apple identity token for the account client, through the
// platform's Sign in with Apple with the scopes name and e-mail address.
#include <memory>

#include "client/app/signin/signInResult.h"
#include "client/engine/lifetime.h"
#include "client/platform/sign_in.h"

namespace wz::app::apple {

class Api {
public:
    explicit Api(platform::SignIn& facility);
    ~Api();
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

    // The listener is called exactly once; answers after this object is gone are dropped.
    void login(SignInListener listener);

private:
    platform::SignIn& facility_;
    engine::Lifetime lifetime_;  // a late answer finds the adapter gone
};

// The app-wide adapter. Without an installed facility a login is cancelled.
void install(platform::SignIn& facility);
void reset();
void login(SignInListener listener);

}  // namespace wz::app::apple
