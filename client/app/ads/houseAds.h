#pragma once
// The desktop advertising backend: our own house adverts drawn by the
// engine instead of a network's.
//
// It behaves as the SDK the app is written against does: every outcome is an
// event delivered later on the engine's timers, a load takes a moment and is
// used up by showing, an interstitial is a full-screen advert closed by its
// close button, and a rewarded "video" is a countdown that grants the reward
// only when it runs to the end (closing earlier gives "closed" alone). It
// loads nothing from the network.
//
// Not implemented: banners are accepted (load, is_loaded, show, hide) but
// never drawn, since the app keeps them switched off. The consent answer
// lasts for the run only.
#include <set>
#include <string>

#include "client/app/config.h"
#include "client/engine/engine.h"
#include "client/platform/ads.h"

namespace wz::app {

struct HouseAdsOptions {
    std::int64_t init_ms = 100;
    std::int64_t load_ms = 500;
    int reward_seconds = 5;
    // As for a player outside the consent regions unless asked for.
    bool consent_required = false;
};

class HouseAds final : public platform::Ads {
public:
    static constexpr const char* kRewardData = R"({"amount":1,"type":"reward"})";

    explicit HouseAds(engine::Engine& engine, HouseAdsOptions options = {});
    ~HouseAds() override;

    void init(platform::AdListener listener, bool test_mode) override;
    void load(const std::string& format, const std::string& ad_unit_id) override;
    bool is_loaded(const std::string& format, const std::string& ad_unit_id = {}) const override;
    void show(const std::string& format) override;
    void hide() override;
    void update_consent_info(bool underage) override;
    platform::ConsentStatus consent_form_status() const override;
    void load_consent_form() override;
    void show_consent_form() override;

    bool banner_visible() const { return banner_visible_; }

private:
    void post(std::int64_t ms, platform::AdEvent event);
    engine::Group& open_overlay(const std::string& name);
    void close_overlay();
    void finish(const std::string& format);  // the close button
    void show_interstitial();
    void show_rewarded();

    engine::Engine& engine_;
    HouseAdsOptions options_;
    platform::AdListener listener_;
    std::set<std::string> loaded_;
    platform::ConsentStatus consent_{"unknown", "unknown"};
    bool consent_form_loaded_ = false;
    bool banner_visible_ = false;
    engine::NodeRef<engine::Group> overlay_;
    // Its timers and its overlay's handlers may outlive it; they watch this.
    engine::Lifetime lifetime_;
};

// Installs adMobHelper over house adverts on this engine, with the ad units
// of the engine's device platform and its simulator flag.
void install_house_ads(engine::Engine& engine, const Config& config, HouseAdsOptions options = {});

}  // namespace wz::app
