/*
 * Logs ad calls as text and keeps the loaded and consent state that a test sets. Calls such as
 * load() and show() only add to the log; is_loaded() changes only through set_loaded(), and events
 * reach the listener only through emit().
 */
#include "client/platform/fakes/recording_ads.h"

namespace wz::platform {
namespace {

// Gives "banner u1" for banner unit u1, but just the format for others, whose unit id is ignored.
// Setting and querying must both go through this key.
std::string loaded_key(const std::string& format, const std::string& id) {
    return format == "banner" ? format + " " + id : format;
}

}  // namespace

void RecordingAds::init(AdListener listener, bool test_mode) {
    listener_ = std::move(listener);
    calls_.push_back(std::string("init test=") + (test_mode ? "true" : "false"));
}

void RecordingAds::load(const std::string& format, const std::string& ad_unit_id) {
    calls_.push_back("load " + format + " " + ad_unit_id);
}

bool RecordingAds::is_loaded(const std::string& format, const std::string& ad_unit_id) const {
    return loaded_.count(loaded_key(format, ad_unit_id)) > 0;
}

void RecordingAds::show(const std::string& format) { calls_.push_back("show " + format); }
void RecordingAds::hide() { calls_.push_back("hide"); }

void RecordingAds::update_consent_info(bool underage) {
    calls_.push_back(std::string("update_consent_info underage=") + (underage ? "true" : "false"));
}

ConsentStatus RecordingAds::consent_form_status() const {
    // Recorded from a const method, which is why calls_ is mutable.
    calls_.push_back("consent_form_status");
    return consent_;
}

void RecordingAds::load_consent_form() { calls_.push_back("load_consent_form"); }
void RecordingAds::show_consent_form() { calls_.push_back("show_consent_form"); }

void RecordingAds::set_loaded(const std::string& format, bool loaded, const std::string& ad_unit_id) {
    if (loaded)
        loaded_.insert(loaded_key(format, ad_unit_id));
    else
        loaded_.erase(loaded_key(format, ad_unit_id));
}

void RecordingAds::emit(const std::string& phase, const std::string& type, const std::string& data) {
    // Calls a copy, so a listener that calls init() again does not replace the function while it
    // is running.
    if (auto listener = listener_) listener(AdEvent{phase, type, data});
}

}  // namespace wz::platform
