#pragma once
// `adMobHelper`: the one app-wide object through which the app shows adverts.
//
// Interstitials come on the lobby at most once per interstitialWaitTime
// seconds (the first one only after the initial 10-second grace plus that
// wait); rewarded videos run the caller's reward callback only after the SDK
// has reported a reward and the video has closed, and its closed-early
// callback when the video closed without one. No rewarded video is ready
// before the SDK has started. In the simulator nothing is loaded or shown
// and a rewarded video counts as watched at once.
//
// SDK outcomes arrive as events through adListener, each printed to the
// console as an "AdMob event: " line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/app/config.h"
#include "client/engine/lifetime.h"
#include "client/platform/ads.h"
#include "client/platform/clock.h"

namespace wz::app {

struct AdMobHome {
    std::unique_ptr<platform::Ads> ads;      // required
    const platform::Clock* clock = nullptr;  // required; monotonic time measures the spacing
    AdUnits units;                           // the running platform's ids; banners share one
    bool simulator = false;
    // The 1000 ms wait before the consent form status is read; the engine's
    // timer in the app.
    std::function<void(std::int64_t ms, std::function<void()>)> after;
};

class AdMobHelper {
public:
    explicit AdMobHelper(AdMobHome home);
    ~AdMobHelper();
    AdMobHelper(const AdMobHelper&) = delete;
    AdMobHelper& operator=(const AdMobHelper&) = delete;

    void init();
    std::string getAdUnitID(const std::string& format, const std::string& placement = {}) const;
    void load(const std::string& format, const std::string& placement = {});
    void loadBanner(const std::string& placement = {});
    void hide();
    void showInterstitial();
    void showInterstitialWithTimeCheck();
    bool checkInterstitialTime();
    bool isLoadedRewardedVideo() const;
    void loadRewardedVideo();
    // `on_closed_early` runs instead of `callback` when the player closes the
    // video before its reward, so the caller's screen does not wait for a
    // reward that cannot come.
    void showRewardedVideo(std::function<void()> callback, std::function<void()> on_closed_early = {});
    void rewardFunction();
    void adListener(const platform::AdEvent& event);

    // Seconds on the monotonic clock.
    double lastInterstitialTime = 0;
    double interstitialWaitTime = 300;
    std::function<void()> funcToCallAfterReward;
    std::function<void()> func_to_call_if_closed_early;
    bool isInitialized = false;
    bool isBannerHidden = false;
    bool isBannerEnabled = false;
    bool isRewardActive = false;
    bool adsEnabled = true;
    platform::ConsentStatus consent;  // as the SDK last reported it

    platform::Ads& sdk() { return *home_.ads; }

private:
    double now_seconds() const;
    void closed_without_reward();
    void read_consent_status();

    AdMobHome home_;
    // Lets the consent timer and the SDK's events tell whether this object still exists.
    engine::Lifetime lifetime_;
};

// Start-up installs the helper with the real SDK backend. Used before that
// (tests of other screens), it is made over NoAds, which never initialises.
void install_adMobHelper(AdMobHome home);
AdMobHelper& adMobHelper();
// Drops the helper and its SDK backend (end of the app, tests).
void reset_adMobHelper();

}  // namespace wz::app
