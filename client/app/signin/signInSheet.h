#pragma once
// The desktop's sign-in sheet, drawn by the engine over everything: the
// player picks how the simulated provider answers. Facebook offers a full
// grant, a grant without the public profile and a cancel; Apple (iOS device
// profiles only) a sign-in and a cancel. Also the tracking-permission prompt.
#include <functional>

#include "client/app/controls/popup.h"
#include "client/engine/engine.h"
#include "client/platform/providers_sign_in.h"
#include "client/platform/tracking.h"

namespace wz::app {

inline constexpr const char* kFacebookFullLabel = "Zaloguj przez Facebook";
inline constexpr const char* kFacebookNoProfileLabel = "Zaloguj bez profilu";
inline constexpr const char* kAppleLabel = "Zaloguj przez Apple";
inline constexpr const char* kSignInCancelLabel = "Anuluj";

class SignInSheet : public DialogFrame {
public:
    SignInSheet(engine::Engine& engine, platform::SignInSheetKind kind,
                std::function<void(platform::SignInChoice)> done);
    std::string_view type_name() const override { return "signInSheet"; }

    // What a tap on a button does; a tap beside the buttons cancels.
    void choose(platform::SignInChoice choice);

private:
    std::function<void(platform::SignInChoice)> done_;
};

// The sheet function the desktop facility calls: opens a SignInSheet on the
// engine's overlay. The engine outlives the facility.
platform::SignInSheet engine_sign_in_sheet(engine::Engine& engine);

// The tracking prompt for RememberedTracking: a question dialog on the overlay.
platform::TrackingPrompt engine_tracking_prompt(engine::Engine& engine);

}  // namespace wz::app
