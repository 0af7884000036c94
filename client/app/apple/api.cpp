/*
 * Adapts the platform's Apple sign-in to the app's SignInResult, through one app-wide Api kept in
 * AppServices.
 */
#include "client/app/apple/api.h"

#include "client/app/appServices.h"
#include "client/engine/console.h"

namespace wz::app::apple {

Api::Api(platform::SignIn& facility) : facility_(facility) {}

Api::~Api() = default;

void Api::login(SignInListener listener) {
    auto alive = lifetime_.watch();
    // Shared, so that every copy of the callback sees the same listener and a second answer finds
    // it already spent.
    auto pending = std::make_shared<SignInListener>(std::move(listener));
    facility_.apple_sign_in({"name", "email"}, [alive, pending](const platform::AppleCredential& credential) {
        if (alive.expired() || !*pending) return;
        // Emptied before the call, so an answer arriving while the listener runs is ignored too;
        // the explicit null is needed because a moved-from function's state is unspecified.
        auto l = std::move(*pending);
        *pending = nullptr;
        if (!credential.isError) {
            l(SignInResult{credential.identityToken, false});
            return;
        }
        engine::console_line("AppleSignIn: Login failed");
        l(SignInResult{std::nullopt, true});
    });
}

void install(platform::SignIn& facility) { app_services().apple = std::make_unique<Api>(facility); }

void reset() { app_services().apple.reset(); }

void login(SignInListener listener) {
    auto& api = app_services().apple;
    if (!api) {
        listener(SignInResult{std::nullopt, true});
        return;
    }
    api->login(std::move(listener));
}

}  // namespace wz::app::apple
