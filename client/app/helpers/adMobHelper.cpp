/*
 * Forwards advert requests to the ads backend behind a few flags, and turns the backend's events
 * back into state and callbacks. init registers adListener, and until the "init" event sets
 * isInitialized, load, loadBanner and showInterstitial return without doing anything. A rewarded
 * video spans several calls: showRewardedVideo stores two callbacks, a "reward" event sets
 * isRewardActive, and the "closed" event picks which callback runs. The single instance is held in
 * app_services(), so installing or resetting it leaves earlier references from adMobHelper()
 * dangling.
 */
#include "client/app/helpers/adMobHelper.h"

#include <cassert>

#include "client/app/appServices.h"
#include "client/engine/console.h"

namespace wz::app {
namespace {

void log(const std::string& text) { engine::console_line("AdMob event: " + text); }

}  // namespace

AdMobHelper::AdMobHelper(AdMobHome home) : home_(std::move(home)) {
    // The argument has been moved from by now, so the checks look at home_.
    assert(home_.ads && "AdMobHome.ads is required; use platform::NoAds for none");
    assert(home_.clock && "AdMobHome.clock is required");
    // Set in the future so that the grace adds to the wait: started at 100 s this holds 110, and
    // with a wait of 300 the first interstitial can pass only after 410 s.
    lastInterstitialTime = now_seconds() + 10;
}

AdMobHelper::~AdMobHelper() = default;

double AdMobHelper::now_seconds() const { return static_cast<double>(home_.clock->monotonic_ms()) / 1000.0; }

void AdMobHelper::init() {
    if (home_.simulator) adsEnabled = false;
    // Events can arrive after the helper is destroyed, so the lambda tests the watch before it
    // touches this.
    home_.ads->init([this, alive = lifetime_.watch()](const platform::AdEvent& e) {
        if (!alive.expired()) adListener(e);
    }, false);
}

std::string AdMobHelper::getAdUnitID(const std::string& format, const std::string& /*placement*/) const {
    // Every banner placement ("lobby" when none is named) shares one unit.
    if (format == "banner") return home_.units.banner;
    if (format == "interstitial") return home_.units.interstitial;
    if (format == "rewardedVideo") return home_.units.rewarded_video;
    // An unknown format gives an empty id, which load passes on unchanged.
    return {};
}

// A request made too early is dropped, not queued; the caller has to ask again once the SDK has
// started.
void AdMobHelper::load(const std::string& format, const std::string& placement) {
    if (!adsEnabled || !isInitialized) return;
    home_.ads->load(format, getAdUnitID(format, placement));
}

void AdMobHelper::loadBanner(const std::string& placement) {
    if (!isBannerEnabled || !isInitialized) return;
    const std::string where = placement.empty() ? "lobby" : placement;
    // Cleared before the load, because the "loaded" event shows a banner only while this is false.
    // A banner that is already loaded is shown at once, and another is requested after it.
    isBannerHidden = false;
    if (home_.ads->is_loaded("banner", getAdUnitID("banner", where))) home_.ads->show("banner");
    load("banner", where);
}

// The flag outlasts the call: a banner whose load finishes after this stays off the screen until
// loadBanner is called again.
void AdMobHelper::hide() {
    isBannerHidden = true;
    home_.ads->hide();
}

// Ignores the spacing and leaves lastInterstitialTime alone. With nothing loaded it only requests
// an advert; the later "loaded" event does not show it.
void AdMobHelper::showInterstitial() {
    if (!adsEnabled || !isInitialized) return;
    if (home_.ads->is_loaded("interstitial"))
        home_.ads->show("interstitial");
    else
        load("interstitial");
}

void AdMobHelper::showInterstitialWithTimeCheck() {
    // Tested before the time, since checkInterstitialTime restarts the wait when it passes. The
    // other way round, a turn would be used up with no advert to show.
    if (!home_.ads->is_loaded("interstitial")) {
        load("interstitial");
        return;
    }
    if (checkInterstitialTime()) showInterstitial();
}

// Not a pure test: a true answer also starts the next wait. With the last time at 500 and a wait
// of 300, 800 is still refused, while 801 passes and becomes the new last time.
bool AdMobHelper::checkInterstitialTime() {
    const double now = now_seconds();
    if (now - lastInterstitialTime <= interstitialWaitTime) return false;
    lastInterstitialTime = now;
    return true;
}

bool AdMobHelper::isLoadedRewardedVideo() const {
    if (!adsEnabled) return true;  // the simulator grants the reward at once
    // An SDK that has not started cannot show a video, whatever it says.
    return isInitialized && home_.ads->is_loaded("rewardedVideo");
}

void AdMobHelper::loadRewardedVideo() {
    if (isLoadedRewardedVideo()) return;
    if (adsEnabled) load("rewardedVideo");
}

void AdMobHelper::showRewardedVideo(std::function<void()> callback, std::function<void()> on_closed_early) {
    // Replaces whatever an earlier call stored. With ads disabled the reward callback runs before
    // this function returns, so the caller must be ready for it by then.
    funcToCallAfterReward = std::move(callback);
    func_to_call_if_closed_early = std::move(on_closed_early);
    if (!adsEnabled)
        rewardFunction();
    else
        home_.ads->show("rewardedVideo");
}

void AdMobHelper::rewardFunction() {
    // Left true, it would make the next video closed early count as rewarded.
    isRewardActive = false;
    // Taken out first: the callback may ask for the next video.
    auto callback = std::move(funcToCallAfterReward);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing this
    // after the call would wipe callbacks that a nested showRewardedVideo had just stored.
    funcToCallAfterReward = nullptr;
    func_to_call_if_closed_early = nullptr;
    if (callback) callback();
}

void AdMobHelper::closed_without_reward() {
    // The reward of a closed video never comes: both callbacks go.
    auto callback = std::move(func_to_call_if_closed_early);
    func_to_call_if_closed_early = nullptr;
    funcToCallAfterReward = nullptr;
    if (callback) callback();
}

void AdMobHelper::read_consent_status() {
    // Kept in the member because the form arrives later, as a "loaded" event of type "ump", and
    // adListener then reads consent_status from here.
    consent = home_.ads->consent_form_status();
    if (consent.form_status == "available") home_.ads->load_consent_form();
}

void AdMobHelper::adListener(const platform::AdEvent& event) {
    const std::string& format = event.type;
    if (event.phase == "init") {
        log("initialization successful");
        isInitialized = true;
        home_.ads->update_consent_info(false);
        // The timer can outlast the helper, so this lambda carries its own watch.
        auto later = [this, alive = lifetime_.watch()] {
            if (!alive.expired()) read_consent_status();
        };
        if (home_.after)
            home_.after(1000, std::move(later));
        else
            later();
    } else if (event.phase == "loaded") {
        log(format + " ad loaded successfully");
        // The banner may have been hidden or disabled while it was loading, so both flags are read
        // again here.
        if (format == "banner" && !isBannerHidden && isBannerEnabled) home_.ads->show("banner");
        if (format == "ump" && consent.consent_status == "required") home_.ads->show_consent_form();
    } else if (event.phase == "reward") {
        log(format + " reward received " + event.data + " ");
        // Only noted here; the callback waits for "closed", so the caller's code does not run
        // while the video is still on the screen.
        isRewardActive = true;
    } else if (event.phase == "closed") {
        log(format + " ad closed by user");
        // "reward" then "closed" pays out; "closed" alone on a rewarded video runs the
        // closed-early callback; a closed interstitial with no reward pending runs neither.
        if (isRewardActive)
            rewardFunction();
        else if (format == "rewardedVideo")
            closed_without_reward();
    } else if (event.phase == "clicked") {
        log(format + " ad clicked/tapped by user");
    } else if (event.phase == "failed") {
        log(format + " ad failed to load");
        if (format == "banner" || format == "interstitial") engine::console_line(format + " failed");
    }
}

void install_adMobHelper(AdMobHome home) {
    auto& ads = app_services().ads;
    // Destroys the old helper and its backend before the new helper is constructed.
    ads.reset();
    ads = std::make_unique<AdMobHelper>(std::move(home));
}

AdMobHelper& adMobHelper() {
    auto& ads = app_services().ads;
    if (!ads) {
        // NoAds never initialises, so nothing is ever spaced by this clock.
        static const platform::SystemClock clock;
        AdMobHome home;
        home.ads = std::make_unique<platform::NoAds>();
        // The helper keeps only this pointer, so the clock is static to outlast this function.
        home.clock = &clock;
        ads = std::make_unique<AdMobHelper>(std::move(home));
    }
    return *ads;
}

// A later adMobHelper() call builds a new helper over NoAds unless install_adMobHelper runs first.
void reset_adMobHelper() { app_services().ads.reset(); }

}  // namespace wz::app
