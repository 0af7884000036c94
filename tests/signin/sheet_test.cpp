// The engine-drawn sign-in sheet and tracking prompt on the headless engine:
// each button gives its choice once, a tap beside the buttons cancels, and
// the remembered tracking answer is not asked for again.
#include <gtest/gtest.h>

#include "client/app/controls/popup.h"
#include "client/app/signin/signInSheet.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

using platform::SignInChoice;
using platform::SignInSheetKind;
using SheetTest = testing::AppHarness;

using testing::find_named;

// One sheet function serves all rows, so each round also shows that the sheet can be opened again
// after it was closed by a choice.
TEST_F(SheetTest, EachButtonGivesItsChoiceOnce) {
    struct Case {
        SignInSheetKind kind;
        const char* button;
        SignInChoice choice;
    };
    const Case cases[] = {
        {SignInSheetKind::facebook, "signInFacebook", SignInChoice::facebook_full},
        {SignInSheetKind::facebook, "signInFacebookNoProfile", SignInChoice::facebook_no_profile},
        {SignInSheetKind::facebook, "signInCancel", SignInChoice::cancel},
        {SignInSheetKind::apple, "signInApple", SignInChoice::apple},
        {SignInSheetKind::apple, "signInCancel", SignInChoice::cancel},
    };
    auto sheet = engine_sign_in_sheet(*engine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<SignInChoice> got;
        sheet(c.kind, [&](SignInChoice choice) { got.push_back(choice); });
        EXPECT_EQ(open_dialogs(), 1);
        auto* button = find_named(engine->overlay(), c.button);
        ASSERT_NE(button, nullptr);
        // Read before the first tap, because the button may not outlive it. The second tap then
        // lands on the same spot with the sheet gone.
        const auto b = button->world_bounds();
        tap(b.x + b.w / 2, b.y + b.h / 2);
        tap(b.x + b.w / 2, b.y + b.h / 2);  // the sheet is gone: no second choice
        EXPECT_EQ(got, std::vector<SignInChoice>{c.choice});
        EXPECT_EQ(open_dialogs(), 0);
        // The dialog no longer counts as open right after the tap, but its node is looked for only
        // once some frames have run.
        frames(20);
        EXPECT_EQ(find_named(engine->overlay(), "signInSheet"), nullptr);
    }
}

// The apple kind must leave out both Facebook buttons, and closing it without a button still has
// to give an answer, so that the caller is not left waiting.
TEST_F(SheetTest, AppleSheetOffersNoFacebookAndATapBesideCancels) {
    auto sheet = engine_sign_in_sheet(*engine);
    std::vector<SignInChoice> got;
    sheet(SignInSheetKind::apple, [&](SignInChoice choice) { got.push_back(choice); });
    EXPECT_EQ(find_named(engine->overlay(), "signInFacebook"), nullptr);
    EXPECT_EQ(find_named(engine->overlay(), "signInFacebookNoProfile"), nullptr);
    tap(5, 5);  // the shade
    EXPECT_EQ(got, std::vector<SignInChoice>{SignInChoice::cancel});
    EXPECT_TRUE(errors.empty());
}

TEST_F(SheetTest, TrackingPromptAsksOnceAndTheAnswerIsRemembered) {
    // Lives outside the inner scope, as it is the one thing both runs share.
    platform::MemoryPreferences prefs;
    std::vector<platform::TrackingStatus> answers;
    {
        // Ends with the scope, like the app between two runs; the second object can know the
        // answer only from prefs.
        platform::RememberedTracking tracking(prefs, engine_tracking_prompt(*engine));
        tracking.request_authorization([&](platform::TrackingStatus s) { answers.push_back(s); });
        ASSERT_EQ(open_dialogs(), 1);
        auto* yes = find_named(engine->overlay(), "popupYes");
        ASSERT_NE(yes, nullptr) << "the question dialog's yes button";
        const auto b = yes->world_bounds();
        tap(b.x + b.w / 2, b.y + b.h / 2);
        EXPECT_EQ(answers, std::vector<platform::TrackingStatus>{platform::TrackingStatus::authorized});
    }
    platform::RememberedTracking next_run(prefs, engine_tracking_prompt(*engine));
    // No tap and no frame comes between this call and the checks, so the remembered answer has to
    // arrive from inside the call.
    next_run.request_authorization([&](platform::TrackingStatus s) { answers.push_back(s); });
    EXPECT_EQ(open_dialogs(), 0) << "no prompt once answered";
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], platform::TrackingStatus::authorized);
}

}  // namespace
}  // namespace wz::app
