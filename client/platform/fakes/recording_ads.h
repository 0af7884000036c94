#pragma once
// Ads for tests: records every call in order, holds whatever "loaded" state
// the test sets, and delivers events only when the test emits them.
#include <set>
#include <string>
#include <vector>

#include "client/platform/ads.h"

namespace wz::platform {

class RecordingAds final : public Ads {
public:
    void init(AdListener listener, bool test_mode) override;
    void load(const std::string& format, const std::string& ad_unit_id) override;
    bool is_loaded(const std::string& format, const std::string& ad_unit_id = {}) const override;
    void show(const std::string& format) override;
    void hide() override;
    void update_consent_info(bool underage) override;
    ConsentStatus consent_form_status() const override;
    void load_consent_form() override;
    void show_consent_form() override;

    // One entry per call: "init test=false", "load <format> <id>", "show <format>",
    // "hide", "update_consent_info underage=false", "consent_form_status",
    // "load_consent_form", "show_consent_form". is_loaded is not recorded.
    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    // A banner is loaded per unit id; the other formats by name.
    void set_loaded(const std::string& format, bool loaded, const std::string& ad_unit_id = {});
    void set_consent(ConsentStatus status) { consent_ = std::move(status); }
    // Hands an event to the listener given to init (nothing before init).
    void emit(const std::string& phase, const std::string& type, const std::string& data = {});

private:
    mutable std::vector<std::string> calls_;
    AdListener listener_;
    std::set<std::string> loaded_;
    ConsentStatus consent_{"unknown", "unknown"};
};

}  // namespace wz::platform
