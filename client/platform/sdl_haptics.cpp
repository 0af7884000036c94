/*
 * Plays rumble pulses on the first haptic device that supports them. The constructor picks the
 * device and the destructor gives it back; if none was found, vibrate returns at once.
 */
#include "client/platform/sdl_haptics.h"

#include <SDL.h>

namespace wz::platform {

struct SdlHaptics::State {
    bool subsystem = false;
    SDL_Haptic* device = nullptr;
};

SdlHaptics::SdlHaptics() : state_(std::make_unique<State>()) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    state_->subsystem = true;
    for (int i = 0; i < SDL_NumHaptics() && !state_->device; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // Rumble must be initialised before it can be played, so a device that fails either test
        // is closed and the search goes on.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            state_->device = h;
        else
            SDL_HapticClose(h);
    }
}

SdlHaptics::~SdlHaptics() {
    // The device has to be closed while its subsystem is still running.
    if (state_->device) SDL_HapticClose(state_->device);
    if (state_->subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlHaptics::has_device() const { return state_->device != nullptr; }

void SdlHaptics::vibrate(const Haptic& haptic) {
    if (!state_->device) return;
    // A light tap is barely there; the notifications grow with their urgency.
    float strength = 0.3f;
    Uint32 ms = 15;
    if (haptic.kind == HapticKind::Notification) {
        switch (haptic.style) {
            case HapticStyle::Success: strength = 0.5f; ms = 40; break;
            case HapticStyle::Warning: strength = 0.7f; ms = 60; break;
            case HapticStyle::Error: strength = 1.0f; ms = 90; break;
            // Keeps the 0.3 and 15 ms set above, which impacts of every style use too.
            case HapticStyle::Light: break;
        }
    }
    SDL_HapticRumblePlay(state_->device, strength, ms);
}

}  // namespace wz::platform
