/*
 * Shows a modal sheet in the engine's overlay where the player picks a way to sign in, and reports
 * exactly one choice to a callback. Buttons and taps elsewhere all end in choose, which closes the
 * sheet before it answers. The two functions at the end wrap this sheet and a yes/no popup as the
 * callables that the platform types describe, so their users need no engine of their own.
 */
#include "client/app/signin/signInSheet.h"

#include <cmath>

#include "client/app/appServices.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

constexpr double kWidth = 272, kButtonHeight = 48, kGap = 10, kMargin = 16, kTitleHeight = 48;

}  // namespace

SignInSheet::SignInSheet(engine::Engine& engine, platform::SignInSheetKind kind,
                         std::function<void(platform::SignInChoice)> done)
    : DialogFrame(engine), done_(std::move(done)) {
    using platform::SignInChoice;
    set_name("signInSheet");
    const auto& style = skin().default_.popup;
    struct Entry {
        const char* label;
        SignInChoice choice;
        const char* name;
    };
    // Cancel is appended after either set of options and so is the lowest button. Facebook gets
    // three entries and Apple two.
    std::vector<Entry> entries;
    if (kind == platform::SignInSheetKind::facebook) {
        entries = {{kFacebookFullLabel, SignInChoice::facebook_full, "signInFacebook"},
                   {kFacebookNoProfileLabel, SignInChoice::facebook_no_profile, "signInFacebookNoProfile"}};
    } else {
        entries = {{kAppleLabel, SignInChoice::apple, "signInApple"}};
    }
    entries.push_back({kSignInCancelLabel, SignInChoice::cancel, "signInCancel"});

    engine::ScreenLayout screen;
    screen = engine_.screen();
    // Added first so it lies behind the box, and sized by the whole screen rather than the content
    // area, so that the margins are shaded as well.
    auto& shade = add<engine::Rect>(screen.width, screen.height);
    shade.set_anchor(0, 0).set_position(screen.left, screen.top).set_name("signInShade");
    shade.set_fill(style.background.getFill());

    // Each entry takes 58, a button and its gap: 48 + 3 * 58 + 16 = 238 for Facebook and 48 + 2 *
    // 58 + 16 = 180 for Apple.
    const double height = kTitleHeight + static_cast<double>(entries.size()) * (kButtonHeight + kGap) + kMargin;
    // Rounded up to whole units, as is the top.
    const double left = std::ceil(engine::kContentWidth / 2 - kWidth / 2);
    const double top = std::ceil(engine::kContentHeight / 2 - height / 2);
    auto& box = add<engine::Rect>(kWidth, height);
    box.set_anchor(0, 0).set_position(left, top).set_name("signInBox");
    box.set_fill(style.content.getFill());
    auto& title = add<engine::Text>(kind == platform::SignInSheetKind::facebook ? "Facebook" : "Apple",
                                    style.header.getFont(), 22);
    title.set_color(style.content.getTextColor());
    title.set_position(left + kWidth / 2, top + kTitleHeight / 2).set_name("signInTitle");

    double y = top + kTitleHeight;
    for (const auto& entry : entries) {
        const auto& look = entry.choice == SignInChoice::cancel ? style.button2 : style.button1;
        auto& button = add<engine::Group>();
        button.set_name(entry.name);
        auto& back = button.add<engine::Rect>(kWidth - 2 * kMargin, kButtonHeight);
        back.set_anchor(0, 0).set_position(left + kMargin, y);
        back.set_fill(look.getFill());
        auto& label = button.add<engine::Text>(entry.label, look.getFont(), 18);
        label.set_color(look.getTextColor());
        label.set_position(left + kWidth / 2, y + kButtonHeight / 2);
        // A copy for the handler, because the entries are gone when the constructor returns.
        const SignInChoice choice = entry.choice;
        // Returning true ends the tap here; otherwise it could go on to the sheet's own handler,
        // which cancels.
        button.on_tap([this, choice](engine::TapEvent&) {
            choose(choice);
            return true;
        });
        y += kButtonHeight + kGap;
    }
    // Catches taps that no button took, on the shade as well as on the title or the box between
    // the buttons.
    on_tap([this](engine::TapEvent&) {
        choose(platform::SignInChoice::cancel);
        return true;
    });
    // Touches are swallowed too, so nothing beneath the sheet can be dragged or pressed while it
    // is open.
    on_touch([](engine::TouchEvent&) { return true; });
    sounds().playGfx("popup");
}

// begin_close lets only the first choice through, so a second tap during closing gives no second
// answer.
void SignInSheet::choose(platform::SignInChoice choice) {
    if (!begin_close()) return;
    sounds().playGfx("button");
    // Moved to a local because the sheet may be gone after its removal. The callback runs last and
    // touches no member, so it may open another sheet.
    auto done = std::move(done_);
    if (parent() && !removing()) engine::Node::remove();
    if (done) done(choice);
}

// The returned function keeps a reference, so the engine must outlive it. Every call adds a new
// sheet, owned by the overlay.
platform::SignInSheet engine_sign_in_sheet(engine::Engine& engine) {
    return [&engine](platform::SignInSheetKind kind, std::function<void(platform::SignInChoice)> done) {
        engine.overlay().add<SignInSheet>(engine, kind, std::move(done));
    };
}

// The same lifetime rule holds here. The popup gets the answer callback directly and reports the
// player's decision as a bool.
platform::TrackingPrompt engine_tracking_prompt(engine::Engine& engine) {
    return [&engine](std::function<void(bool)> answer) {
        PopupYesNo::create(engine, engine.overlay(), "Wyrazomat",
                           "Czy pozwalasz aplikacji Wyrazomat śledzić swoją aktywność w aplikacjach i witrynach "
                           "innych firm?",
                           "Zezwól", "Nie zezwalaj", false, std::move(answer));
    };
}

}  // namespace wz::app
