/*
 * Runs an Apple sign-in and turns the platform's credential into a SignInResult: a token, or no
 * token with the second field true. The free functions forward to one shared Api, which install
 * must create first.
 */
#include "client/app/apple/api.h"

#include "client/engine/console.h"

namespace wz::app::apple {

Api::Api(platform::SignIn& facility) : facility_(facility) {}

Api::~Api() { *alive_ = false; }

void Api::login(SignInListener listener) {
    std::weak_ptr<bool> alive = alive_;
    auto pending = std::make_shared<SignInListener>(std::move(listener));
    facility_.apple_sign_in({"name", "email"}, [alive, pending](const platform::AppleCredential& credential) {
        // The weak pointer expires with the Api, so a late answer never reaches the listener.
        if (alive.expired() || !*pending) return;
        // Emptied before the call, so a second answer finds nothing to run.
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

namespace {
std::unique_ptr<Api>& instance() {
    static std::unique_ptr<Api> api;
    return api;
}
}  // namespace

void install(platform::SignIn& facility) { instance() = std::make_unique<Api>(facility); }

void reset() { instance().reset(); }

void login(SignInListener listener) {
    // Before install or after reset the listener is answered at once, inside this call.
    if (!instance()) {
        listener(SignInResult{std::nullopt, true});
        return;
    }
    instance()->login(std::move(listener));
}

}  // namespace wz::app::apple
