#pragma once
// What a sign-in adapter hands its listener: a token, a cancellation (the
// player cancelled or the provider failed), or neither (the provider
// finished without a usable token).
#include <functional>
#include <optional>
#include <string>

namespace wz::app {

struct SignInResult {
    std::optional<std::string> token;
    bool cancelled = false;
};

using SignInListener = std::function<void(const SignInResult&)>;

}  // namespace wz::app
