#pragma once
// System for tests: records every call in order and opens nothing.
#include <optional>
#include <string>
#include <vector>

#include "client/platform/system.h"

namespace wz::platform {

class RecordingSystem final : public System {
public:
    void open_url(const std::string& url) override;
    void exit_app(int code) override;
    void set_idle_timer_disabled(bool disabled) override;
    void hide_status_bar() override;
    void set_ambient_audio_session() override;
    bool show_rating_prompt() override;

    // One entry per call: "open_url <url>", "exit_app <code>",
    // "set_idle_timer_disabled true|false", "hide_status_bar",
    // "set_ambient_audio_session", "show_rating_prompt".
    const std::vector<std::string>& calls() const { return calls_; }
    std::vector<std::string> opened_urls() const;
    std::optional<int> exit_code() const { return exit_code_; }
    bool idle_timer_disabled() const { return idle_timer_disabled_; }
    bool status_bar_hidden() const { return status_bar_hidden_; }

    void set_rating_prompt_answer(bool can_show) { rating_answer_ = can_show; }

private:
    std::vector<std::string> calls_;
    std::optional<int> exit_code_;
    bool idle_timer_disabled_ = false;
    bool status_bar_hidden_ = false;
    bool rating_answer_ = false;
};

}  // namespace wz::platform
