#pragma once
// Audio on SDL_mixer with kAudioChannels channels; the interface's channel n
// is the mixer's channel n - 1.
//
// Implements everything in Audio. Does not stream: music is decoded whole
// like an effect (see audio.h). Opens the audio subsystem and the device in
// open() and closes both when destroyed; only one SdlAudio at a time.
#include <memory>

#include "client/platform/audio.h"

namespace wz::platform {

class SdlAudio final : public Audio {
public:
    // Fails when no sound device can be opened; the caller then plays silent.
    static wz::Result<std::unique_ptr<SdlAudio>> open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    wz::Result<SoundHandle> load(const std::string& path) override;
    void release(SoundHandle sound) override;
    void play(int channel, SoundHandle sound, int loops, int fade_in_ms) override;
    void set_volume(int channel, double volume) override;
    void fade_out(int channel, int ms) override;
    void stop(int channel) override;
    bool playing(int channel) const override;
    bool fading_out(int channel) const override;

private:
    struct State;
    explicit SdlAudio(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace wz::platform
