#pragma once
// SignIn for tests: records every call, answers only when the test says so.
#include <optional>
#include <string>
#include <vector>

#include "client/platform/sign_in.h"

namespace wz::platform {

class RecordingSignIn final : public SignIn {
public:
    void facebook_init(std::function<void()> ready) override;
    void facebook_login(const std::vector<std::string>& permissions,
                        std::function<void(FacebookLoginEvent)> listener) override;
    std::optional<FacebookAccessToken> facebook_current_token() const override { return current_; }
    void apple_sign_in(const std::vector<std::string>& scopes,
                       std::function<void(const AppleCredential&)> listener) override;

    // "facebook_init", "facebook_login public_profile", "apple_sign_in name,email".
    const std::vector<std::string>& calls() const { return calls_; }
    void set_current_token(std::optional<FacebookAccessToken> token) { current_ = std::move(token); }
    // Runs every ready callback given so far.
    void finish_init();
    // To the latest login's listener; false when no login was started.
    bool report_login(FacebookLoginEvent event);
    bool answer_apple(const AppleCredential& credential);

private:
    std::vector<std::string> calls_;
    std::optional<FacebookAccessToken> current_;
    std::vector<std::function<void()>> ready_;
    std::function<void(FacebookLoginEvent)> login_listener_;
    std::function<void(const AppleCredential&)> apple_listener_;
};

}  // namespace wz::platform
