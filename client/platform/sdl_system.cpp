// SdlSystem: the desktop answers to System. Implements links (xdg-open run
// directly, the URL one argv element, http and https only), leaving the app
// through SDL_QUIT and keeping the screen awake. The status bar and the audio
// session do not exist on the desktop, and there is no store to rate in.
#include "client/platform/sdl_system.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

#include <SDL.h>

extern char** environ;

namespace wz::platform {
namespace {

bool is_web_link(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

void SdlSystem::open_url(const std::string& url) {
    // Reap earlier openers (only ours) so none stays a zombie.
    std::erase_if(openers_, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    if (!is_web_link(url)) {
        std::fprintf(stderr, "Link not opened (only http and https are): %s\n", url.c_str());
        return;
    }
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) std::fprintf(stderr, "Cannot start xdg-open for %s\n", url.c_str());
    else openers_.push_back(pid);
}

void SdlSystem::exit_app(int code) {
    exit_code_ = code;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void SdlSystem::set_idle_timer_disabled(bool disabled) {
    if (disabled) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace wz::platform
