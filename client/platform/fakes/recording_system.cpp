/*
 * Logs each system call as text and mirrors some of them in flags that tests can read.
 */
#include "client/platform/fakes/recording_system.h"

namespace wz::platform {

void RecordingSystem::open_url(const std::string& url) { calls_.push_back("open_url " + url); }

void RecordingSystem::exit_app(int code) {
    calls_.push_back("exit_app " + std::to_string(code));
    // Execution carries on after this returns; a second call overwrites the code.
    exit_code_ = code;
}

void RecordingSystem::set_idle_timer_disabled(bool disabled) {
    calls_.push_back(std::string("set_idle_timer_disabled ") + (disabled ? "true" : "false"));
    idle_timer_disabled_ = disabled;
}

void RecordingSystem::hide_status_bar() {
    calls_.push_back("hide_status_bar");
    status_bar_hidden_ = true;
}

void RecordingSystem::set_ambient_audio_session() { calls_.push_back("set_ambient_audio_session"); }

bool RecordingSystem::show_rating_prompt() {
    calls_.push_back("show_rating_prompt");
    return rating_answer_;
}

// Rebuilt from the log on each call, so it depends on the exact text open_url() writes: "open_url
// x" yields "x". Order and duplicates are kept.
std::vector<std::string> RecordingSystem::opened_urls() const {
    std::vector<std::string> urls;
    const std::string prefix = "open_url ";
    for (const auto& c : calls_) {
        if (c.starts_with(prefix)) urls.push_back(c.substr(prefix.size()));
    }
    return urls;
}

}  // namespace wz::platform
