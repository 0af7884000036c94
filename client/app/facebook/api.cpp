/*
 * Turns the platform's Facebook events into one SignInResult per login. A login is answered from
 * the current token, started at once, or queued until the facility is initialised, after which the
 * queue goes through start_login(). Callbacks handed to the facility carry a lifetime watch and
 * test it before they touch the object. The free functions at the end forward to the adapter held
 * in the app services.
 */
#include "client/app/facebook/api.h"

#include "client/app/appServices.h"
#include "client/engine/console.h"

namespace wz::app::facebook {

Api::Api(platform::SignIn& facility, const platform::Clock& clock) : facility_(facility), clock_(clock) {}

Api::~Api() = default;

std::optional<platform::FacebookAccessToken> Api::token_with_profile() const {
    auto current = facility_.facebook_current_token();
    if (current && current->has_permission("public_profile")) return current;
    return std::nullopt;
}

void Api::login(SignInListener listener) {
    // The comparison is strict: a token with exactly 300 s left goes through a login, one with 301
    // s is used.
    if (auto current = facility_.facebook_current_token();
        current && current->expires_at - clock_.wall_seconds() > kMinTokenLifeSeconds) {
        listener(SignInResult{current->token, false});
        return;
    }
    if (initialised_) {
        start_login(std::move(listener));
        return;
    }
    waiting_.push_back(std::move(listener));
    if (initialising_) return;  // one initialisation serves every login that waits for it
    initialising_ = true;
    auto alive = lifetime_.watch();
    facility_.facebook_init([this, alive] {
        // The watch is tested first, since initialised_ may be read only while the object lives.
        // The second test ignores a repeated answer.
        if (alive.expired() || initialised_) return;
        // Set before the queue is served, so a login made from a listener starts directly instead
        // of queueing.
        initialised_ = true;
        initialising_ = false;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& l : waiting) start_login(std::move(l));
    });
}

void Api::start_login(SignInListener listener) {
    auto alive = lifetime_.watch();
    // A facility might report more than one final event; the listener hears one.
    auto pending = std::make_shared<SignInListener>(std::move(listener));
    facility_.facebook_login({"public_profile"}, [this, alive, pending](platform::FacebookLoginEvent event) {
        if (alive.expired() || !*pending) return;
        std::optional<SignInResult> result;
        switch (event) {
            case platform::FacebookLoginEvent::cancelled:
                // Cancelling the dialog still succeeds when a token with "public_profile" is
                // already there.
                if (auto t = token_with_profile())
                    result = SignInResult{t->token, false};
                else
                    result = SignInResult{std::nullopt, true};
                break;
            case platform::FacebookLoginEvent::failed:
                result = SignInResult{std::nullopt, true};
                break;
            case platform::FacebookLoginEvent::session:
                if (auto t = token_with_profile()) {
                    result = SignInResult{t->token, false};
                } else {
                    // A session without "public_profile" gives a default result, not the cancelled
                    // one used above.
                    engine::console_line("Facebook: The user did not grant permissions");
                    result = SignInResult{};
                }
                break;
            case platform::FacebookLoginEvent::other:
                // Not a final event: the listener stays pending for a later one.
                return;
        }
        // The shared listener is emptied before the call, so an event arriving during it finds
        // nothing to call. A moved-from std::function has no specified state, hence the explicit
        // null.
        auto l = std::move(*pending);
        *pending = nullptr;
        l(*result);
    });
}

void install(platform::SignIn& facility, const platform::Clock& clock) { app_services().facebook = std::make_unique<Api>(facility, clock); }

void reset() { app_services().facebook.reset(); }

void login(SignInListener listener) {
    auto& api = app_services().facebook;
    if (!api) {
        listener(SignInResult{std::nullopt, true});
        return;
    }
    api->login(std::move(listener));
}

}  // namespace wz::app::facebook
