/*
 * Answers tracking requests from the stored choice when there is one, and otherwise shows the
 * prompt, stores its answer and passes it to everyone waiting. The store is the only record of the
 * status; asking_ and waiting_ merely cover the time a prompt is open.
 */
#include "client/platform/tracking.h"

#include <memory>
#include <vector>

namespace wz::platform {

std::string_view tracking_status_name(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::restricted: return "restricted";
        case TrackingStatus::denied: return "denied";
        case TrackingStatus::authorized: return "authorized";
        case TrackingStatus::not_determined: break;
    }
    return "notDetermined";
}

std::optional<TrackingStatus> tracking_preset(std::string_view option) {
    if (option == "allow") return TrackingStatus::authorized;
    if (option == "deny") return TrackingStatus::denied;
    return std::nullopt;
}

Tracking::~Tracking() = default;

RememberedTracking::RememberedTracking(Preferences& store, TrackingPrompt prompt, std::optional<TrackingStatus> preset)
    : store_(store), prompt_(std::move(prompt)) {
    // A preset overwrites any earlier stored answer.
    if (preset) remember(*preset);
}

TrackingStatus RememberedTracking::status() const {
    auto value = store_.get(kTrackingKey);
    if (!value) return TrackingStatus::not_determined;
    // A value of another type or with unknown text counts as not determined, so the player can be
    // asked again.
    const auto* text = std::get_if<std::string>(&*value);
    if (!text) return TrackingStatus::not_determined;
    for (auto s : {TrackingStatus::restricted, TrackingStatus::denied, TrackingStatus::authorized})
        if (*text == tracking_status_name(s)) return s;
    return TrackingStatus::not_determined;
}

void RememberedTracking::remember(TrackingStatus status) {
    // A failed write only means the player is asked again next run.
    (void)store_.set(kTrackingKey, std::string(tracking_status_name(status)));
}

void RememberedTracking::request_authorization(std::function<void(TrackingStatus)> listener) {
    // Without a prompt the listener gets not_determined immediately.
    if (auto known = status(); known != TrackingStatus::not_determined || !prompt_) {
        listener(known);
        return;
    }
    // Queued before the prompt opens, since the prompt may answer before it returns.
    waiting_.push_back(std::move(listener));
    if (asking_) return;  // one prompt answers every request made while it shows
    asking_ = true;
    prompt_([this, owner = lifetime_.watch()](bool allow) {
        if (owner.expired() || !asking_) return;
        asking_ = false;
        const auto answer = allow ? TrackingStatus::authorized : TrackingStatus::denied;
        remember(answer);
        // The list is moved out first, so a listener that makes a new request cannot alter the
        // vector being looped over.
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& l : waiting) l(answer);
    });
}

}  // namespace wz::platform
