#pragma once
// The advertising SDK as the app uses it: initialisation with one event
// listener, loading and showing the formats "banner", "interstitial" and
// "rewardedVideo", and the consent form ("ump").
//
// Every outcome arrives as an AdEvent on the app's event thread, never from
// inside the call that caused it, so a listener may call back into the SDK.
#include <functional>
#include <string>

namespace wz::platform {

struct AdEvent {
    std::string phase;  // "init", "loaded", "failed", "reward", "closed", "clicked"
    std::string type;   // the format, or "ump" for the consent form
    std::string data;   // reward data for "reward"; empty otherwise
};
using AdListener = std::function<void(const AdEvent&)>;

struct ConsentStatus {
    std::string form_status;     // "available", "unavailable", "unknown"
    std::string consent_status;  // "required", "notRequired", "obtained", "unknown"
};

class Ads {
public:
    virtual ~Ads();

    virtual void init(AdListener listener, bool test_mode) = 0;
    virtual void load(const std::string& format, const std::string& ad_unit_id) = 0;
    // For banners the id names the placement's unit; other formats ignore it.
    virtual bool is_loaded(const std::string& format, const std::string& ad_unit_id = {}) const = 0;
    virtual void show(const std::string& format) = 0;
    virtual void hide() = 0;  // the banner

    virtual void update_consent_info(bool underage) = 0;
    virtual ConsentStatus consent_form_status() const = 0;
    virtual void load_consent_form() = 0;
    virtual void show_consent_form() = 0;
};

// No SDK at all: nothing initialises, so every load and show is skipped.
class NoAds final : public Ads {
public:
    void init(AdListener, bool) override {}
    void load(const std::string&, const std::string&) override {}
    bool is_loaded(const std::string&, const std::string&) const override { return false; }
    void show(const std::string&) override {}
    void hide() override {}
    void update_consent_info(bool) override {}
    ConsentStatus consent_form_status() const override { return {"unknown", "unknown"}; }
    void load_consent_form() override {}
    void show_consent_form() override {}
};

}  // namespace wz::platform
