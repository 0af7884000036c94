#pragma once
// `analytics`: usage events to the analytics service's HTTP API, one request
// per event, answers ignored. Sends nothing while `_enabled` is false
// (remembered in `global_analytics`; on iOS 14 and later false until the
// tracking prompt is answered) or the build's master switch is off. The
// device account's identifier goes out only as its SHA-256 digest.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "client/engine/lifetime.h"
#include "client/platform/device.h"
#include "client/platform/http.h"
#include "client/platform/tracking.h"

namespace wz::app {

struct AnalyticsHome {
    platform::HttpClient* http = nullptr;  // none: nothing is sent
    platform::Tracking* tracking = nullptr;
    bool master_switch = true;
    std::string token;
    std::string base_url;  // "/track" and "/engage" are appended
    platform::DeviceInfo device;
    std::string runtime_build;  // sent as kRuntimeBuildProperty
};

inline constexpr const char* kRuntimeBuildProperty = "runtime_build";

class Analytics {
public:
    explicit Analytics(AnalyticsHome home);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void logEvent(const std::string& name, nlohmann::json properties = nlohmann::json::object());
    void logAppOpen();
    void logSignIn();
    void logSignUp();
    void logAccountDelete();
    void logAvatarChange(const std::string& file);
    void logGameEnter(const std::string& mode, const std::optional<std::string>& gameId = std::nullopt);
    void logUnhandledError(const std::string& message, const std::string& trace);
    void logScene(const std::string&) {}
    void logSkinChange(const std::string&) {}
    void updateProfile(const std::string& name, const std::string& avatar);
    void checkATT();

    bool enabled() const { return enabled_; }
    // The fixed device properties, as sent.
    const nlohmann::json& deviceProperties() const { return device_; }

private:
    bool sending() const;

    AnalyticsHome home_;
    bool enabled_ = true;
    nlohmann::json device_;
    engine::Lifetime lifetime_;  // a late tracking answer finds the service gone
};

// The app-wide service, created at the first analytics() from what
// install_analytics gave (without it, a service that sends nothing).
void install_analytics(AnalyticsHome home);
Analytics& analytics();
void reset_analytics();

}  // namespace wz::app
