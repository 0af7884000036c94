#pragma once
// Sound playback on numbered mixer channels, 1 to kAudioChannels.
//
// Every sound, music tracks included, is decoded whole when it is loaded:
// the music must play on an ordinary channel so that two tracks can
// cross-fade on two channels, which a single streamed music slot cannot do.
// A handle names one load and is never reused, so a late release of an old
// track can never hit a track loaded afterwards.
#include <cstdint>
#include <string>

#include "common/result.h"

namespace wz::platform {

inline constexpr int kAudioChannels = 32;

struct SoundHandle {
    std::uint32_t id = 0;  // 0: no sound
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SoundHandle, SoundHandle) = default;
};

class Audio {
public:
    virtual ~Audio();

    // The error names the file and why it could not be decoded.
    virtual wz::Result<SoundHandle> load(const std::string& path) = 0;
    // Stops any channel that plays the sound, then frees it. Unknown or
    // already released handles are ignored.
    virtual void release(SoundHandle sound) = 0;

    // loops: 0 plays once, -1 forever. Whatever the channel played before
    // stops. Channels outside 1..kAudioChannels are ignored.
    virtual void play(int channel, SoundHandle sound, int loops = 0, int fade_in_ms = 0) = 0;
    virtual void set_volume(int channel, double volume) = 0;  // 0..1, clamped
    virtual void fade_out(int channel, int ms) = 0;
    virtual void stop(int channel) = 0;
    // A channel that is fading out still plays until its fade ends.
    virtual bool playing(int channel) const = 0;
    virtual bool fading_out(int channel) const = 0;
};

// For runs without a sound device (--headless, or no device could be
// opened): files are checked to exist, nothing is ever heard, and no
// channel ever plays.
class SilentAudio final : public Audio {
public:
    wz::Result<SoundHandle> load(const std::string& path) override;
    void release(SoundHandle) override {}
    void play(int, SoundHandle, int, int) override {}
    void set_volume(int, double) override {}
    void fade_out(int, int) override {}
    void stop(int) override {}
    bool playing(int) const override { return false; }
    bool fading_out(int) const override { return false; }

private:
    std::uint32_t next_ = 1;
};

}  // namespace wz::platform
