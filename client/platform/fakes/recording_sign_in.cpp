/*
 * Logs sign-in calls and stores their callbacks until the test fires them. Ready callbacks pile up
 * and run once; the login and Apple listeners are single slots where a newer call replaces the
 * older.
 */
#include "client/platform/fakes/recording_sign_in.h"

namespace wz::platform {
namespace {
// {"name", "email"} becomes "name,email"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
    return out;
}
}  // namespace

void RecordingSignIn::facebook_init(std::function<void()> ready) {
    calls_.push_back("facebook_init");
    ready_.push_back(std::move(ready));
}

void RecordingSignIn::facebook_login(const std::vector<std::string>& permissions,
                                     std::function<void(FacebookLoginEvent)> listener) {
    calls_.push_back("facebook_login " + joined(permissions));
    login_listener_ = std::move(listener);
}

void RecordingSignIn::apple_sign_in(const std::vector<std::string>& scopes,
                                    std::function<void(const AppleCredential&)> listener) {
    calls_.push_back("apple_sign_in " + joined(scopes));
    apple_listener_ = std::move(listener);
}

void RecordingSignIn::finish_init() {
    // Moved out first, so a callback that calls facebook_init() again queues for the next
    // finish_init() instead of growing the vector being looped over.
    auto ready = std::move(ready_);
    ready_.clear();
    for (auto& r : ready) r();
}

bool RecordingSignIn::report_login(FacebookLoginEvent event) {
    if (!login_listener_) return false;
    auto listener = login_listener_;  // a listener may start another login
    listener(event);
    return true;
}

bool RecordingSignIn::answer_apple(const AppleCredential& credential) {
    if (!apple_listener_) return false;
    // Copied so the listener may start another sign-in; it stays set, so a second answer reaches
    // it too.
    auto listener = apple_listener_;
    listener(credential);
    return true;
}

}  // namespace wz::platform
