#pragma once
// System for the desktop build on SDL2.
#include <optional>
#include <vector>

#include "client/platform/system.h"

namespace wz::platform {

class SdlSystem final : public System {
public:
    // Opens http and https links only, with xdg-open, the URL as one argument.
    void open_url(const std::string& url) override;
    // Records the code and posts SDL_QUIT; the frame loop ends on that event
    // and returns exit_code().
    void exit_app(int code) override;
    void set_idle_timer_disabled(bool disabled) override;
    void hide_status_bar() override {}
    void set_ambient_audio_session() override {}
    bool show_rating_prompt() override { return false; }

    bool exit_requested() const { return exit_code_.has_value(); }
    int exit_code() const { return exit_code_.value_or(0); }

private:
    std::optional<int> exit_code_;
    std::vector<int> openers_;  // xdg-open children not yet reaped
};

}  // namespace wz::platform
