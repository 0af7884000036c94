/*
 * Simulates a mixer by updating per-channel state and logging calls as text. load() hands out a
 * handle that play() requires and release() retires. Fades have no clock: a channel keeps fading
 * until finish_fades(), stop(), a new play() or the release of its sound.
 */
#include "client/platform/fakes/recording_audio.h"

#include <algorithm>
#include <sstream>

namespace wz::platform {
namespace {

// Channels run from 1 to kAudioChannels; slot 0 of the array exists but is refused here.
bool valid(int ch) { return ch >= 1 && ch <= kAudioChannels; }

}  // namespace

wz::Result<SoundHandle> RecordingAudio::load(const std::string& path) {
    // A failed load uses up no id, so the next successful one still gets the next number.
    if (failing_.count(path)) {
        calls_.push_back("load " + path + " failed");
        return wz::Error{"cannot decode sound file " + path + ": simulated failure"};
    }
    const SoundHandle h{next_++};
    loaded_[h.id] = path;
    calls_.push_back("load " + path + " #" + std::to_string(h.id));
    return h;
}

void RecordingAudio::release(SoundHandle sound) {
    auto it = loaded_.find(sound.id);
    if (it == loaded_.end()) return;
    calls_.push_back("release " + it->second);
    // Channels still on this sound are stopped, so none is left playing a handle that is no longer
    // loaded.
    for (auto& c : channels_) {
        if (c.sound == sound) c.playing = c.fading_out = false;
    }
    loaded_.erase(it);
}

void RecordingAudio::play(int channel, SoundHandle sound, int loops, int fade_in_ms) {
    // A bad channel or an unloaded sound is ignored without a log entry.
    if (!valid(channel) || !loaded_.count(sound.id)) return;
    calls_.push_back("play " + std::to_string(channel) + " " + loaded_[sound.id] + " loops=" +
                     std::to_string(loops) + " fade=" + std::to_string(fade_in_ms));
    Channel& c = channels_[channel];
    c.sound = sound;
    c.playing = true;
    c.fading_out = false;
    c.loops = loops;
    c.fade_in_ms = fade_in_ms;
}

void RecordingAudio::set_volume(int channel, double volume) {
    if (!valid(channel)) return;
    // The stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
    std::ostringstream s;
    s << "volume " << channel << " " << volume;
    calls_.push_back(s.str());
    // The log keeps the volume as asked and the channel the clamped one: 1.5 is logged as 1.5 but
    // held as 1.
    channels_[channel].volume = std::clamp(volume, 0.0, 1.0);
}

void RecordingAudio::fade_out(int channel, int ms) {
    if (!valid(channel)) return;
    calls_.push_back("fade_out " + std::to_string(channel) + " " + std::to_string(ms));
    Channel& c = channels_[channel];
    // Fading an idle channel is logged but changes nothing.
    if (!c.playing) return;
    if (ms > 0)
        c.fading_out = true;
    else
        c.playing = false;
}

void RecordingAudio::stop(int channel) {
    if (!valid(channel)) return;
    calls_.push_back("stop " + std::to_string(channel));
    channels_[channel].playing = channels_[channel].fading_out = false;
}

bool RecordingAudio::playing(int channel) const { return valid(channel) && channels_[channel].playing; }

bool RecordingAudio::fading_out(int channel) const {
    return valid(channel) && channels_[channel].playing && channels_[channel].fading_out;
}

void RecordingAudio::finish_fades() {
    for (auto& c : channels_) {
        if (c.fading_out) c.playing = c.fading_out = false;
    }
}

std::string RecordingAudio::path_of(SoundHandle sound) const {
    auto it = loaded_.find(sound.id);
    return it == loaded_.end() ? std::string() : it->second;
}

}  // namespace wz::platform
