// The Facebook and Apple adapters against the recording facility, on a
// manual clock: which token is handed over, when the facility is asked, and
// that each login ends in exactly one result.
#include <gtest/gtest.h>

#include "client/app/appServices.h"
#include "client/app/apple/api.h"
#include "client/app/facebook/api.h"
#include "client/engine/console.h"
#include "client/platform/fakes/recording_sign_in.h"

namespace wz::app {
namespace {

using platform::AppleCredential;
using platform::FacebookAccessToken;
using platform::FacebookLoginEvent;
using platform::RecordingSignIn;

// Seconds. Clocks start here and token() counts from here, so the time a token has left is exact
// and does not depend on the machine's clock.
constexpr std::int64_t kNow = 1'766'000'000;

// Collects console lines for as long as it lives and then puts the previous sink back. Captures
// can nest, as in LoginEventsBecomeResults, provided the inner one ends first, which scopes
// ensure. The sink holds this, so the object must stay where it was built.
struct Console {
    Console() {
        previous = engine::set_console_sink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~Console() { engine::set_console_sink(previous); }
    engine::ConsoleSink previous;
    std::vector<std::string> lines;
};

// The listener holds this, so a Results must outlive every login that may still report to it. Each
// call appends, which lets a test tell one result from two.
struct Results {
    SignInListener listener() {
        return [this](const SignInResult& r) { got.push_back(r); };
    }
    std::vector<SignInResult> got;
};

// Counts from kNow, not from the clock's present time: 600 gives an expiry of kNow + 600 even
// after the clock has been moved on.
FacebookAccessToken token(const std::string& text, std::int64_t seconds_left,
                          std::vector<std::string> permissions = {"public_profile", "email"}) {
    return {text, kNow + seconds_left, std::move(permissions)};
}

class FacebookAdapter : public ::testing::Test {
protected:
    // The order of these members matters. The adapter is given the facility and the clock, so it
    // is built after them and destroyed before them.
    platform::ManualClock clock{kNow};
    RecordingSignIn facility;
    facebook::Api api{facility, clock};
    Results results;
    Console console;
};

TEST_F(FacebookAdapter, CachedTokenWithMoreThanFiveMinutesLeftIsHandedOverWithoutAsking) {
    facility.set_current_token(token("cached", 600));
    api.login(results.listener());
    ASSERT_EQ(results.got.size(), 1u) << "called from inside login";
    EXPECT_EQ(results.got[0].token, "cached");
    EXPECT_TRUE(facility.calls().empty());
}

TEST_F(FacebookAdapter, TokenCloseToExpiryLeadsToInitialisationThenLogin) {
    // 300 s is exactly five minutes and still too close to expiry: a token needs more than that to
    // be handed over directly, as the one with 600 s is above.
    for (std::int64_t left : {240, 300}) {
        SCOPED_TRACE(left);
        // An adapter initialises only once, so each round needs its own adapter and its own list
        // of calls.
        RecordingSignIn f;
        facebook::Api fresh{f, clock};
        Results r;
        f.set_current_token(token("old", left));
        fresh.login(r.listener());
        // The login request is held back until finish_init reports that the facility is ready.
        EXPECT_EQ(f.calls(), std::vector<std::string>{"facebook_init"});
        EXPECT_FALSE(fresh.initialised());
        f.finish_init();
        EXPECT_TRUE(fresh.initialised());
        EXPECT_EQ(f.calls(), (std::vector<std::string>{"facebook_init", "facebook_login public_profile"}));
        EXPECT_TRUE(r.got.empty()) << "nothing until the login reports";
    }
}

TEST_F(FacebookAdapter, LoginEventsBecomeResults) {
    struct Case {
        const char* name;
        // The token the facility holds when the event arrives; the last three fields are what is
        // expected from it.
        std::optional<FacebookAccessToken> current;
        FacebookLoginEvent event;
        std::optional<std::string> token;
        bool cancelled;
        bool no_permission_line;
    };
    // The rule behind the rows: after session or cancelled, a current token with public_profile is
    // the result. Without one, session gives neither a token nor a cancellation but writes the
    // console line, and cancelled gives a cancellation. After failed the token is not looked at.
    const Case cases[] = {
        {"completed with profile", token("new", 5'000'000), FacebookLoginEvent::session, "new", false, false},
        {"completed without profile", token("new", 5'000'000, {"email"}), FacebookLoginEvent::session, {}, false, true},
        {"completed, no token at all", {}, FacebookLoginEvent::session, {}, false, true},
        // Closing the dialog while an earlier profile token is still current keeps that token.
        {"cancelled, earlier token current", token("earlier", 100), FacebookLoginEvent::cancelled, "earlier", false, false},
        {"cancelled, earlier token lacks profile", token("earlier", 100, {"email"}), FacebookLoginEvent::cancelled, {}, true, false},
        {"cancelled, nothing current", {}, FacebookLoginEvent::cancelled, {}, true, false},
        {"failed, even with a token", token("earlier", 100), FacebookLoginEvent::failed, {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSignIn f;
        facebook::Api fresh{f, clock};
        Results r;
        // Hides the fixture's capture for this round, so a line from an earlier case cannot count
        // for this one.
        Console lines;
        fresh.login(r.listener());
        f.finish_init();
        // Set only after login() has begun. With 5,000,000 s left, the "new" token would otherwise
        // be handed over at once and no event would be needed.
        f.set_current_token(c.current);
        ASSERT_TRUE(f.report_login(c.event));
        ASSERT_EQ(r.got.size(), 1u);
        EXPECT_EQ(r.got[0].token, c.token);
        EXPECT_EQ(r.got[0].cancelled, c.cancelled);
        const bool line = std::find(lines.lines.begin(), lines.lines.end(),
                                    "Facebook: The user did not grant permissions") != lines.lines.end();
        EXPECT_EQ(line, c.no_permission_line);
    }
}

TEST_F(FacebookAdapter, OtherEventsAreIgnoredAndOnlyTheFirstFinalEventCounts) {
    api.login(results.listener());
    facility.finish_init();
    // Not a final event: the login goes on waiting and can still be ended by the next one.
    facility.report_login(FacebookLoginEvent::other);
    EXPECT_TRUE(results.got.empty());
    facility.report_login(FacebookLoginEvent::failed);
    // A token good enough for a result, so a session event that was still listened to would show
    // up as a second entry.
    facility.set_current_token(token("late", 5'000'000));
    facility.report_login(FacebookLoginEvent::session);
    ASSERT_EQ(results.got.size(), 1u);
    EXPECT_TRUE(results.got[0].cancelled);
}

TEST_F(FacebookAdapter, InitialisesOncePerRun) {
    api.login(results.listener());
    api.login(results.listener());  // while the first initialisation is still pending
    facility.finish_init();
    EXPECT_EQ(std::count(facility.calls().begin(), facility.calls().end(), "facebook_init"), 1);
    // Both waiting logins go ahead when the single initialisation finishes; neither is dropped nor
    // merged with the other.
    EXPECT_EQ(std::count(facility.calls().begin(), facility.calls().end(), "facebook_login public_profile"), 2);
    facility.report_login(FacebookLoginEvent::cancelled);
    api.login(results.listener());
    EXPECT_EQ(facility.calls().back(), "facebook_login public_profile") << "already initialised: straight to login";
    EXPECT_EQ(std::count(facility.calls().begin(), facility.calls().end(), "facebook_init"), 1);
}

TEST_F(FacebookAdapter, ALaterSilentLoginUsesTheTokenTheDialogGave) {
    api.login(results.listener());
    facility.finish_init();
    facility.set_current_token(token("granted", 60 * 24 * 3600));
    facility.report_login(FacebookLoginEvent::session);
    const auto calls = facility.calls().size();
    // The token was given 60 days, 5,184,000 s. An hour later 5,180,400 s are left, far more than
    // five minutes, so the second login asks the facility for nothing.
    clock.advance_ms(3600 * 1000);
    api.login(results.listener());
    ASSERT_EQ(results.got.size(), 2u);
    EXPECT_EQ(results.got[1].token, "granted");
    EXPECT_EQ(facility.calls().size(), calls);
}

TEST(FacebookAdapterLife, EventsAfterTheAdapterIsGoneAreDropped) {
    platform::ManualClock clock{kNow};
    RecordingSignIn facility;
    Results results;
    {
        // The inner scope destroys the adapter while its initialisation is still pending.
        facebook::Api api{facility, clock};
        api.login(results.listener());
    }
    facility.finish_init();  // the ready callback must not touch the gone adapter
    EXPECT_EQ(facility.calls(), std::vector<std::string>{"facebook_init"});
    EXPECT_TRUE(results.got.empty());
}

TEST(FacebookAppWide, WithoutAFacilityLoginIsCancelled) {
    AppServices services;
    Results results;
    // Nothing is installed yet, so the listener is called with a cancellation before login
    // returns.
    facebook::login(results.listener());
    ASSERT_EQ(results.got.size(), 1u);
    EXPECT_TRUE(results.got[0].cancelled);

    platform::ManualClock clock{kNow};
    RecordingSignIn facility;
    facility.set_current_token(token("cached", 3600));
    // The app-wide adapter now refers to two locals that are destroyed before services, since they
    // were declared after it. That is why reset() must come before the end of the test.
    facebook::install(facility, clock);
    facebook::login(results.listener());
    facebook::reset();  // before the facility goes
    ASSERT_EQ(results.got.size(), 2u);
    EXPECT_EQ(results.got[1].token, "cached");
}

TEST(AppleAdapter, AsksForNameAndEmailAndHandsOverTheIdentityToken) {
    RecordingSignIn facility;
    apple::Api api{facility};
    Results results;
    api.login(results.listener());
    EXPECT_EQ(facility.calls(), std::vector<std::string>{"apple_sign_in name,email"});
    EXPECT_TRUE(results.got.empty());
    facility.answer_apple(AppleCredential{false, "eyJ.identity.token"});
    // Of the opposite kind on purpose: had it been taken, the result would show a cancellation or
    // a second entry.
    facility.answer_apple(AppleCredential{true, ""});  // a second answer is not a second result
    ASSERT_EQ(results.got.size(), 1u);
    EXPECT_EQ(results.got[0].token, "eyJ.identity.token");
    EXPECT_FALSE(results.got[0].cancelled);
}

TEST(AppleAdapter, AnErrorIsACancellationWithAConsoleLine) {
    Console console;
    RecordingSignIn facility;
    apple::Api api{facility};
    Results results;
    api.login(results.listener());
    // The answer carries text along with its error flag; the flag decides, and the text must not
    // reach the listener as a token.
    facility.answer_apple(AppleCredential{true, "ignored"});
    ASSERT_EQ(results.got.size(), 1u);
    EXPECT_TRUE(results.got[0].cancelled);
    EXPECT_FALSE(results.got[0].token);
    EXPECT_EQ(console.lines, std::vector<std::string>{"AppleSignIn: Login failed"});
}

TEST(AppleAdapter, AnAnswerAfterTheAdapterIsGoneIsDropped) {
    RecordingSignIn facility;
    Results results;
    { apple::Api api{facility}; api.login(results.listener()); }
    facility.answer_apple(AppleCredential{false, "t"});
    EXPECT_TRUE(results.got.empty());
}

}  // namespace
}  // namespace wz::app
