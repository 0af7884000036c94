// The desktop house adverts on the headless engine: events come later on the
// engine's timers, adverts are used up by showing, the rewarded countdown
// rewards only when it runs out, and adMobHelper on top of it grants the
// reward only then.
#include "client/app/ads/houseAds.h"

#include <gtest/gtest.h>

#include "client/app/helpers/adMobHelper.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

class HouseAdsTest : public testing::AppHarness {
protected:
    // The 200 ms let the init event arrive, since it is delivered on a timer. It stays in events
    // as "init ", so tests that compare the list clear it first.
    void make(HouseAdsOptions options = {}) {
        ads = std::make_unique<HouseAds>(*engine, options);
        ads->init([this](const platform::AdEvent& e) { events.push_back(e.phase + " " + e.type); }, false);
        frames(200);
    }
    engine::Node* on_screen(const std::string& name) { return testing::find_named(engine->overlay(), name); }
    // The tap goes to the centre of the node's bounds, as a player's would. A missing node ends
    // only this function, because ASSERT returns from the function it stands in; the calling test
    // goes on.
    void tap_node(const std::string& name) {
        auto* n = on_screen(name);
        ASSERT_NE(n, nullptr) << name;
        const auto c = n->world_bounds().centre();
        tap(c.x, c.y);
    }
    std::string text_of(const std::string& name) {
        auto* n = on_screen(name);
        return n && n->text() ? *n->text() : "<none>";
    }

    std::unique_ptr<HouseAds> ads;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(HouseAdsTest, EventsArriveLaterNotInsideTheCall) {
    // make() is not used because it runs frames at once, and the point here is that events is
    // still empty when init() has returned.
    ads = std::make_unique<HouseAds>(*engine);
    ads->init([this](const platform::AdEvent& e) { events.push_back(e.phase + " " + e.type); }, false);
    EXPECT_EQ(events, Events{});
    frames(200);
    EXPECT_EQ(events, Events{"init "});
    events.clear();
    ads->load("interstitial", "unit/1");
    ads->load("native", "unit/2");
    ads->load("rewardedVideo", "");
    EXPECT_EQ(events, Events{});
    EXPECT_FALSE(ads->is_loaded("interstitial"));
    frames(600);
    EXPECT_EQ(events, (Events{"loaded interstitial", "failed native", "failed rewardedVideo"}));
    EXPECT_TRUE(ads->is_loaded("interstitial"));
    EXPECT_FALSE(ads->is_loaded("rewardedVideo"));
}

TEST_F(HouseAdsTest, InterstitialIsUsedUpAndClosedByItsButton) {
    make();
    ads->show("interstitial");  // nothing loaded
    frames(50);
    EXPECT_EQ(on_screen("houseInterstitial"), nullptr);

    ads->load("interstitial", "unit/1");
    frames(600);
    events.clear();
    ads->show("interstitial");
    frames(50);
    ASSERT_NE(on_screen("houseInterstitial"), nullptr);
    // The advert is spent by being shown and not by being closed: is_loaded is already false while
    // it is on screen, so another showing needs a new load.
    EXPECT_FALSE(ads->is_loaded("interstitial"));
    tap_node("houseAdTitle");
    frames(50);
    EXPECT_EQ(events, Events{"clicked interstitial"});
    EXPECT_NE(on_screen("houseInterstitial"), nullptr) << "a tap on the advert does not close it";
    tap_node("houseAdClose");
    frames(50);
    EXPECT_EQ(on_screen("houseInterstitial"), nullptr);
    EXPECT_EQ(events, (Events{"clicked interstitial", "closed interstitial"}));
}

TEST_F(HouseAdsTest, RewardedCountdownRewardsOnlyWhenItRunsOut) {
    // The countdown starts at 5 s. With the 50 ms before it, the first row watches 5150 ms and
    // gets the reward; the second closes at 4150 ms. The 3000 ms after the tap carry that row past
    // the 5 s mark, where a countdown still running would add a late reward.
    struct Row {
        const char* name;
        double watch_ms;
        Events events;
    } rows[] = {
        {"watched to the end", 5100, {"reward rewardedVideo", "closed rewardedVideo"}},
        {"closed after 4 s", 4100, {"closed rewardedVideo"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        make();
        ads->load("rewardedVideo", "unit/3");
        frames(600);
        events.clear();
        ads->show("rewardedVideo");
        frames(50);
        EXPECT_EQ(text_of("houseAdCountdown"), "Nagroda za 5 s");
        frames(r.watch_ms);
        tap_node("houseAdClose");
        frames(3000);  // a countdown cut short never rewards later
        EXPECT_EQ(events, r.events);
        EXPECT_EQ(on_screen("houseRewarded"), nullptr);
    }
}

TEST_F(HouseAdsTest, NoEventAfterTheBackendIsGone) {
    make();
    events.clear();
    ads->load("interstitial", "unit/1");
    // The load is still waiting on an engine timer when its owner is destroyed. The frames that
    // follow run past that moment, so the timer must not reach the listener any more.
    ads.reset();
    frames(600);
    EXPECT_EQ(events, Events{});
}

TEST_F(HouseAdsTest, ConsentFormOnlyWhenRequiredAndAnsweredOnce) {
    make({.consent_required = true});
    ads->update_consent_info(false);
    EXPECT_EQ(ads->consent_form_status().form_status, "available");
    EXPECT_EQ(ads->consent_form_status().consent_status, "required");
    ads->load_consent_form();
    frames(600);
    ads->show_consent_form();
    frames(50);
    tap_node("houseConsentNo");
    frames(50);
    EXPECT_EQ(on_screen("houseConsent"), nullptr);
    // Refusing also counts as an answer, so the status is "obtained" after either button. Asking
    // for the consent info again must not turn it back to "required", or the sheet would return.
    EXPECT_EQ(ads->consent_form_status().consent_status, "obtained");
    ads->update_consent_info(false);
    EXPECT_EQ(ads->consent_form_status().consent_status, "obtained") << "answered forms stay answered";

    ads = std::make_unique<HouseAds>(*engine);
    ads->update_consent_info(false);
    EXPECT_EQ(ads->consent_form_status().form_status, "unavailable");
}

// The whole path the mini games use, with the helper on top of house adverts.
class HouseAdsHelperTest : public HouseAdsTest {
protected:
    // The helper used here is the app-wide one, so install_house_ads() has to come before
    // adMobHelper().init(). The frames then deliver the init event that sets isInitialized.
    AdMobHelper& install(HouseAdsOptions options = {}) {
        Config config;
        config.ads_ios = {"ios/banner", "ios/interstitial", "ios/rewarded"};
        config.ads_android = {"android/banner", "android/interstitial", "android/rewarded"};
        install_house_ads(*engine, config, options);
        adMobHelper().init();
        frames(200);
        return adMobHelper();
    }
};

TEST_F(HouseAdsHelperTest, RewardGrantedOnlyForAVideoWatchedToTheEnd) {
    auto& h = install();
    EXPECT_TRUE(h.isInitialized);
    EXPECT_FALSE(h.isLoadedRewardedVideo());
    h.loadRewardedVideo();
    frames(600);
    ASSERT_TRUE(h.isLoadedRewardedVideo());
    int granted = 0;
    h.showRewardedVideo([&] { ++granted; });
    // 2000 ms is short of the 5 s countdown, so this close brings no reward. The showing has used
    // the video up, hence the second load. The next one runs 5100 ms and earns its reward event,
    // yet the helper holds the callback back until the close.
    frames(2000);
    tap_node("houseAdClose");
    frames(100);
    EXPECT_EQ(granted, 0) << "closed early";

    h.loadRewardedVideo();
    frames(600);
    h.showRewardedVideo([&] { ++granted; });
    frames(5100);
    EXPECT_EQ(granted, 0) << "not before the video closes";
    tap_node("houseAdClose");
    frames(100);
    EXPECT_EQ(granted, 1);
    EXPECT_NE(std::find(console.begin(), console.end(), "AdMob event: rewardedVideo ad closed by user"),
              console.end());
}

TEST_F(HouseAdsHelperTest, ConsentSheetAfterInitWhenRequired) {
    install({.consent_required = true});
    // install() has already run 200 ms, so this looks at about 1100 ms and the next check at about
    // 1800 ms. In between the form is loaded and then shown.
    frames(900);
    EXPECT_EQ(on_screen("houseConsent"), nullptr) << "the form status is read 1000 ms after init";
    frames(700);
    ASSERT_NE(on_screen("houseConsent"), nullptr);
    tap_node("houseConsentYes");
    frames(50);
    EXPECT_EQ(on_screen("houseConsent"), nullptr);
}

TEST_F(HouseAdsHelperTest, SimulatorShowsNothingAndRewardsAtOnce) {
    auto device = testing::profile("phone-small");
    device.simulator = true;
    // The engine is restarted on the simulator profile before install(), so that the helper is set
    // up for that device. The 1000 ms afterwards would be enough for a load to finish and show its
    // effect.
    start(device);
    auto& h = install();
    int granted = 0;
    h.showRewardedVideo([&] { ++granted; });
    h.loadRewardedVideo();
    frames(1000);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(engine->overlay().size(), 0u);
}

}  // namespace
}  // namespace wz::app
