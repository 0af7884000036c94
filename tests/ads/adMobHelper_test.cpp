// adMobHelper over the recording SDK: interstitial spacing, rewarded videos,
// the simulator rule, the consent form and the console lines.
#include "client/app/helpers/adMobHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine/console.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/recording_ads.h"

namespace wz::app {
namespace {

using Calls = std::vector<std::string>;

const AdUnits kUnits{"ca-app-pub-0000000000000000/1111111111", "ca-app-pub-0000000000000000/2222222222",
                     "ca-app-pub-0000000000000000/3333333333"};

// The tests work on the helper from both sides: they call its methods, play the SDK's part with
// ads->emit(), and compare what it asked for (ads->calls()) and printed (console). Time and
// delayed work stand still until at_seconds() or run_pending() is called.
class AdMobHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to put the old one back; a line printed
        // later would otherwise go to a vector that no longer exists.
        old_sink_ = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
    }
    void TearDown() override { engine::set_console_sink(old_sink_); }

    // A helper created now, at monotonic time 0; `initialised` delivers the SDK's "init".
    AdMobHelper& make(bool simulator = false, bool initialised = true) {
        auto recording = std::make_unique<platform::RecordingAds>();
        // The raw pointer is taken before the move hands the SDK over to the helper's home. It is
        // good only until the next make(), which replaces both.
        ads = recording.get();
        AdMobHome home;
        home.ads = std::move(recording);
        home.clock = &clock;
        home.units = kUnits;
        home.simulator = simulator;
        home.after = [this](std::int64_t ms, std::function<void()> fn) {
            delays.push_back(ms);
            pending.push_back(std::move(fn));
        };
        helper = std::make_unique<AdMobHelper>(std::move(home));
        helper->init();
        if (initialised) ads->emit("init", "");
        // The init event already makes the helper ask for consent info, as the consent test shows.
        // Both records are emptied so that a test compares only what it caused itself.
        ads->clear_calls();
        console.clear();
        return *helper;
    }
    void run_pending() {
        // The list is moved out before it is run. A function that schedules more work then appends
        // to the emptied pending and not to the vector being walked, where a push_back could
        // invalidate the loop's iterators.
        auto now = std::move(pending);
        pending.clear();
        for (auto& fn : now) fn();
    }
    // Takes an absolute time and advances by the difference: from 400 s, at_seconds(420) adds
    // 420000 - 400000 = 20000 ms. Times within a test must therefore not go down.
    void at_seconds(double s) { clock.advance_ms(static_cast<std::int64_t>(s * 1000) - clock.monotonic_ms()); }

    platform::ManualClock clock{1'760'000'000};
    platform::RecordingAds* ads = nullptr;
    std::unique_ptr<AdMobHelper> helper;
    std::vector<std::function<void()>> pending;
    std::vector<std::int64_t> delays;
    std::vector<std::string> console;

private:
    engine::ConsoleSink old_sink_;
};

TEST_F(AdMobHelperTest, InitialisesWithListenerAndTestModeOff) {
    // Built by hand because make() clears the recorded calls, and the call made by init() is what
    // is checked here. The helper counts as initialised only when the SDK's event comes in.
    auto recording = std::make_unique<platform::RecordingAds>();
    auto* rec = recording.get();
    AdMobHome home;
    home.ads = std::move(recording);
    home.clock = &clock;
    AdMobHelper h(std::move(home));
    h.init();
    EXPECT_EQ(rec->calls(), Calls{"init test=false"});
    EXPECT_FALSE(h.isInitialized);
    rec->emit("init", "");
    EXPECT_TRUE(h.isInitialized);
}

TEST_F(AdMobHelperTest, InterstitialOnTheLobbyIsSpacedFromStartUp) {
    struct Row {
        const char* name;
        double at_s;
        bool loaded;
        Calls calls;
        double last_after;  // lastInterstitialTime afterwards
    };
    // Each row continues from the previous one.
    const Row rows[] = {
        {"200 s after start-up: too soon", 200, true, {}, 10},
        {"exactly 300 s after the grace: still too soon", 310, true, {}, 10},
        {"nothing loaded: only asks for one", 400, false, {"load interstitial " + kUnits.interstitial}, 10},
        {"320 s after start-up with one loaded: shown", 420, true, {"show interstitial"}, 420},
        {"shown, so none loaded now: asks again", 430, false, {"load interstitial " + kUnits.interstitial}, 420},
        {"loaded again but 300 s not yet passed", 720, true, {}, 420},
        {"just over 300 s after the last", 720.5, true, {"show interstitial"}, 720.5},
    };
    auto& h = make();
    EXPECT_DOUBLE_EQ(h.lastInterstitialTime, 10);
    for (const auto& r : rows) {
        at_seconds(r.at_s);
        ads->set_loaded("interstitial", r.loaded);
        ads->clear_calls();
        h.showInterstitialWithTimeCheck();
        EXPECT_EQ(ads->calls(), r.calls) << r.name;
        EXPECT_DOUBLE_EQ(h.lastInterstitialTime, r.last_after) << r.name;
    }
}

TEST_F(AdMobHelperTest, NothingLoadsOrShowsBeforeInitOrInTheSimulator) {
    for (bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "not initialised");
        // The passes differ in their reason for silence: first the SDK never reports init, then it
        // has, but the helper runs in the simulator. The loaded advert and the clock at 1000 s
        // rule out a missing advert or the 300 s spacing as the cause.
        auto& h = make(simulator, /*initialised=*/simulator);
        ads->set_loaded("interstitial", true);
        at_seconds(1000);
        h.showInterstitial();
        h.load("interstitial");
        h.loadRewardedVideo();
        EXPECT_EQ(ads->calls(), Calls{});
        EXPECT_EQ(h.adsEnabled, !simulator);
    }
}

TEST_F(AdMobHelperTest, SimulatorGrantsTheRewardAtOnce) {
    auto& h = make(/*simulator=*/true);
    int granted = 0;
    h.showRewardedVideo([&] { ++granted; });
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(ads->calls(), Calls{});
    EXPECT_FALSE(h.funcToCallAfterReward);
}

// A simulator is ready whatever the SDK says, since its reward needs no video. Elsewhere both
// conditions must hold: init has arrived and the SDK has a video loaded.
TEST_F(AdMobHelperTest, RewardedVideoIsReadyOnlyOnceTheSdkHasStarted) {
    const struct {
        const char* name;
        bool simulator, started, sdk_loaded, ready;
    } rows[] = {
        {"simulator", true, true, false, true},
        {"simulator before the SDK started", true, false, false, true},
        {"SDK not started, though it claims a video", false, false, true, false},
        {"started, nothing loaded", false, true, false, false},
        {"started, a video loaded", false, true, true, true},
    };
    for (const auto& r : rows) {
        auto& h = make(r.simulator, r.started);
        ads->set_loaded("rewardedVideo", r.sdk_loaded);
        EXPECT_EQ(h.isLoadedRewardedVideo(), r.ready) << r.name;
    }
}

// The reward event alone grants nothing; the callback runs when the video closes. A close with no
// reward before it runs the other callback. Either way both are dropped, so a second close, or a
// reward after an early close, adds nothing to outcome.
TEST_F(AdMobHelperTest, RewardedVideoEndsInItsRewardOrItsEarlyClose) {
    using Events = std::vector<std::pair<const char*, const char*>>;
    const struct {
        const char* name;
        Events events;
        std::vector<std::string> outcome;
    } rows[] = {
        {"reward, then closed", {{"reward", "rewardedVideo"}, {"closed", "rewardedVideo"}}, {"reward"}},
        {"reward, not closed yet", {{"reward", "rewardedVideo"}}, {}},
        {"closed before the reward", {{"closed", "rewardedVideo"}}, {"closed early"}},
        {"closed twice after the reward",
         {{"reward", "rewardedVideo"}, {"closed", "rewardedVideo"}, {"closed", "rewardedVideo"}},
         {"reward"}},
        {"a reward after the early close grants nothing",
         {{"closed", "rewardedVideo"}, {"reward", "rewardedVideo"}, {"closed", "rewardedVideo"}},
         {"closed early"}},
        {"an interstitial closing is not the video", {{"closed", "interstitial"}}, {}},
        {"a failed load is no outcome", {{"failed", "rewardedVideo"}}, {}},
    };
    for (const auto& r : rows) {
        auto& h = make();
        ads->set_loaded("rewardedVideo", true);
        std::vector<std::string> outcome;
        h.showRewardedVideo([&] { outcome.push_back("reward"); }, [&] { outcome.push_back("closed early"); });
        EXPECT_EQ(ads->calls(), Calls{"show rewardedVideo"}) << r.name;
        for (const auto& [phase, type] : r.events) ads->emit(phase, type);
        EXPECT_EQ(outcome, r.outcome) << r.name;
        // A video that ended leaves nothing behind; one still on screen keeps both callbacks.
        const bool over = !r.outcome.empty();
        EXPECT_EQ(!h.funcToCallAfterReward && !h.func_to_call_if_closed_early, over) << r.name;
        if (over) {
            EXPECT_FALSE(h.isRewardActive) << r.name;
        }
    }
}

TEST_F(AdMobHelperTest, RewardedVideoLoadsOnlyWhenNoneIsReady) {
    auto& h = make();
    h.loadRewardedVideo();
    EXPECT_EQ(ads->calls(), Calls{"load rewardedVideo " + kUnits.rewarded_video});
    ads->set_loaded("rewardedVideo", true);
    ads->clear_calls();
    h.loadRewardedVideo();
    EXPECT_EQ(ads->calls(), Calls{});
}

TEST_F(AdMobHelperTest, CallbackMayAskForTheNextVideo) {
    auto& h = make();
    int granted = 0;
    // This callback runs while the closed event is being handled and stores a new one through
    // showRewardedVideo(). The helper must let go of the old callbacks before running it; clearing
    // them afterwards would wipe the new request. granted stays 1 because the second video, worth
    // 10, has had no reward event.
    std::function<void()> again = [&] {
        ++granted;
        h.showRewardedVideo([&] { granted += 10; });
    };
    h.showRewardedVideo(again);
    ads->emit("reward", "rewardedVideo");
    ads->emit("closed", "rewardedVideo");
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(h.funcToCallAfterReward) << "the new callback survives the old one's clean-up";
}

TEST_F(AdMobHelperTest, ConsentFormLoadedWhenAvailableAndShownWhenRequired) {
    struct Row {
        const char* name;
        platform::ConsentStatus status;
        bool loads, shows;
    } rows[] = {
        {"available, required", {"available", "required"}, true, true},
        {"available, obtained", {"available", "obtained"}, true, false},
        {"available, not required", {"available", "notRequired"}, true, false},
        {"unavailable, required", {"unavailable", "required"}, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        pending.clear();
        delays.clear();
        // Created without the init event, so that the consent status is set before init makes the
        // helper ask for it. pending and delays belong to the fixture and outlive a row: a
        // leftover 1000 would give two delays where one is expected.
        auto& h = make(false, false);
        ads->set_consent(r.status);
        ads->emit("init", "");
        EXPECT_EQ(ads->calls(), Calls{"update_consent_info underage=false"});
        EXPECT_EQ(delays, std::vector<std::int64_t>{1000});
        ads->clear_calls();
        run_pending();
        Calls want{"consent_form_status"};
        if (r.loads) want.push_back("load_consent_form");
        EXPECT_EQ(ads->calls(), want);
        EXPECT_EQ(h.consent.consent_status, r.status.consent_status);
        if (!r.loads) continue;  // no form is loaded, so none can be shown
        ads->clear_calls();
        ads->emit("loaded", "ump");
        EXPECT_EQ(ads->calls(), r.shows ? Calls{"show_consent_form"} : Calls{});
    }
}

TEST_F(AdMobHelperTest, ConsoleLinesForEachEvent) {
    // A failed banner or interstitial prints a second, shorter line; a failed rewarded video
    // prints only the first. The reward line ends in a space after its data, and the comparison is
    // exact.
    struct Row {
        const char* phase;
        const char* type;
        const char* data;
        std::vector<std::string> lines;
    } rows[] = {
        {"init", "", "", {"AdMob event: initialization successful"}},
        {"loaded", "interstitial", "", {"AdMob event: interstitial ad loaded successfully"}},
        {"loaded", "ump", "", {"AdMob event: ump ad loaded successfully"}},
        {"reward", "rewardedVideo", "{\"amount\":1}", {"AdMob event: rewardedVideo reward received {\"amount\":1} "}},
        {"closed", "interstitial", "", {"AdMob event: interstitial ad closed by user"}},
        {"clicked", "banner", "", {"AdMob event: banner ad clicked/tapped by user"}},
        {"failed", "banner", "", {"AdMob event: banner ad failed to load", "banner failed"}},
        {"failed", "interstitial", "", {"AdMob event: interstitial ad failed to load", "interstitial failed"}},
        {"failed", "rewardedVideo", "", {"AdMob event: rewardedVideo ad failed to load"}},
    };
    make();
    for (const auto& r : rows) {
        console.clear();
        ads->emit(r.phase, r.type, r.data);
        EXPECT_EQ(console, r.lines) << r.phase << " " << r.type;
    }
}

TEST_F(AdMobHelperTest, AdUnitsAndTheSwitchedOffBanner) {
    auto& h = make();
    struct Row {
        const char* format;
        const char* placement;
        std::string id;
    } rows[] = {
        {"banner", "", kUnits.banner},
        {"banner", "results_classic", kUnits.banner},
        {"interstitial", "lobby", kUnits.interstitial},
        {"rewardedVideo", "", kUnits.rewarded_video},
        {"native", "", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(h.getAdUnitID(r.format, r.placement), r.id) << r.format << " " << r.placement;

    // The banner is made ready and the flag set to hidden so that any attempt to show it would
    // leave a trace, either a recorded call or a cleared flag.
    ads->set_loaded("banner", true, kUnits.banner);
    h.isBannerHidden = true;
    h.loadBanner("profile");
    ads->emit("loaded", "banner");
    EXPECT_EQ(ads->calls(), Calls{}) << "banners are switched off";
    EXPECT_TRUE(h.isBannerHidden);

    h.isBannerEnabled = true;
    h.loadBanner();
    EXPECT_FALSE(h.isBannerHidden);
    // The banner already loaded is shown first and the next one requested after it. The extra
    // parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(ads->calls(), (Calls{"show banner", "load banner " + kUnits.banner}));
    ads->clear_calls();
    h.hide();
    EXPECT_TRUE(h.isBannerHidden);
    EXPECT_EQ(ads->calls(), Calls{"hide"});
}

}  // namespace
}  // namespace wz::app
