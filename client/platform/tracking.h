#pragma once
// The tracking-permission prompt. The platform asks the player only while
// the answer is undetermined and remembers it, so later requests answer at
// once with the remembered status.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/platform/lifetime.h"
#include "client/platform/preferences.h"

namespace wz::platform {

enum class TrackingStatus { not_determined, restricted, denied, authorized };

// "notDetermined", "restricted", "denied", "authorized".
std::string_view tracking_status_name(TrackingStatus status);
// "allow" → authorized, "deny" → denied; anything else is no preset.
std::optional<TrackingStatus> tracking_preset(std::string_view option);

class Tracking {
public:
    virtual ~Tracking();
    virtual TrackingStatus status() const = 0;
    // The listener gets the answer once, possibly before this returns.
    virtual void request_authorization(std::function<void(TrackingStatus)> listener) = 0;
};

// The player's prompt: answers true to allow tracking, false to deny it.
using TrackingPrompt = std::function<void(std::function<void(bool allow)>)>;

// Remembers the answer in `store` under kTrackingKey. A preset replaces the
// remembered answer from the start of the run, so the prompt never shows.
class RememberedTracking final : public Tracking {
public:
    static constexpr const char* kTrackingKey = "tracking_status";

    RememberedTracking(Preferences& store, TrackingPrompt prompt, std::optional<TrackingStatus> preset = std::nullopt);

    TrackingStatus status() const override;
    void request_authorization(std::function<void(TrackingStatus)> listener) override;

private:
    void remember(TrackingStatus status);

    Preferences& store_;
    TrackingPrompt prompt_;
    bool asking_ = false;
    std::vector<std::function<void(TrackingStatus)>> waiting_;
    Lifetime lifetime_;
};

}  // namespace wz::platform
