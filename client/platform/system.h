#pragma once
// Things the app asks of the operating system: links, leaving the app,
// keeping the screen awake, the status bar, the audio session, the store's
// rating prompt.
#include <string>

namespace wz::platform {

class System {
public:
    virtual ~System();

    virtual void open_url(const std::string& url) = 0;
    virtual void exit_app(int code) = 0;
    virtual void set_idle_timer_disabled(bool disabled) = 0;
    virtual void hide_status_bar() = 0;
    virtual void set_ambient_audio_session() = 0;
    virtual bool show_rating_prompt() = 0;  // false = cannot show
};

}  // namespace wz::platform
