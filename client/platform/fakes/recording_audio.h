#pragma once
// Audio for tests: plays nothing, keeps each channel's state as the mixer
// would, and records every call in order. A fade-out lasts until the test
// calls finish_fades(), so "still fading" is a state a test can hold.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/platform/audio.h"

namespace wz::platform {

class RecordingAudio final : public Audio {
public:
    struct Channel {
        SoundHandle sound;
        bool playing = false, fading_out = false;
        int loops = 0, fade_in_ms = 0;
        double volume = 1;
    };

    wz::Result<SoundHandle> load(const std::string& path) override;
    void release(SoundHandle sound) override;
    void play(int channel, SoundHandle sound, int loops, int fade_in_ms) override;
    void set_volume(int channel, double volume) override;
    void fade_out(int channel, int ms) override;
    void stop(int channel) override;
    bool playing(int channel) const override;
    bool fading_out(int channel) const override;

    // Loading this path fails from now on.
    void fail_loading(const std::string& path) { failing_.insert(path); }
    // Every fade-out in progress ends: those channels stop.
    void finish_fades();

    // One entry per call: "load <path> #<id>", "load <path> failed",
    // "release <path>", "play <ch> <path> loops=<n> fade=<ms>",
    // "volume <ch> <v>", "fade_out <ch> <ms>", "stop <ch>".
    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    const Channel& channel(int n) const { return channels_.at(n); }
    // The file of a sound that is loaded now; empty when released or unknown.
    std::string path_of(SoundHandle sound) const;
    std::size_t loaded_count() const { return loaded_.size(); }

private:
    std::array<Channel, kAudioChannels + 1> channels_{};  // index 0 unused
    std::map<std::uint32_t, std::string> loaded_;
    std::set<std::string> failing_;
    std::vector<std::string> calls_;
    std::uint32_t next_ = 1;
};

}  // namespace wz::platform
