/*
 * Plays decoded sounds on a fixed set of mixer channels. Loading puts a chunk in a table under a
 * numeric id, and playing looks that id up again, so an unknown or released handle is ignored. The
 * table owns the chunks until release or destruction. Channel numbers are checked before 1 is
 * subtracted for the mixer.
 */
#include "client/platform/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <SDL.h>
#include <SDL_mixer.h>

namespace wz::platform {

struct SdlAudio::State {
    std::unordered_map<std::uint32_t, Mix_Chunk*> chunks;
    std::uint32_t next = 1;
};

namespace {

// Keeps channel 0 from becoming -1, which SDL_mixer takes as all channels when halting or setting
// volume.
bool valid_channel(int channel) { return channel >= 1 && channel <= kAudioChannels; }

}  // namespace

wz::Result<std::unique_ptr<SdlAudio>> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return wz::Error{std::string("cannot start SDL audio: ") + SDL_GetError()};
    // MP3 support is loaded on demand; WAV needs nothing.
    Mix_Init(MIX_INIT_MP3);
    // 1024 frames at 44100 Hz make a mixing buffer of about 23 ms.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Copied first, since the clean-up calls may replace the error text.
        std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return wz::Error{"cannot open the sound device: " + why};
    }
    Mix_AllocateChannels(kAudioChannels);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::make_unique<State>()));
}

SdlAudio::SdlAudio(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlAudio::~SdlAudio() {
    // Playback stops before the chunks are freed, and the device closes after that.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : state_->chunks) Mix_FreeChunk(chunk);
    state_->chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

wz::Result<SoundHandle> SdlAudio::load(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return wz::Error{"cannot decode sound file " + path + ": " + Mix_GetError()};
    // Ids count up from 1 and are not handed out again on release, so a stale handle does not pick
    // up the next sound loaded.
    const std::uint32_t id = state_->next++;
    state_->chunks.emplace(id, chunk);
    return SoundHandle{id};
}

void SdlAudio::release(SoundHandle sound) {
    auto it = state_->chunks.find(sound.id);
    if (it == state_->chunks.end()) return;
    // Mix_FreeChunk halts the channels that play it.
    Mix_FreeChunk(it->second);
    state_->chunks.erase(it);
}

void SdlAudio::play(int channel, SoundHandle sound, int loops, int fade_in_ms) {
    if (!valid_channel(channel)) return;
    auto it = state_->chunks.find(sound.id);
    if (it == state_->chunks.end()) return;
    // loops goes to SDL_mixer unchanged: 0 plays once, 1 twice, -1 endlessly.
    if (fade_in_ms > 0)
        Mix_FadeInChannel(channel - 1, it->second, loops, fade_in_ms);
    else
        Mix_PlayChannel(channel - 1, it->second, loops);
}

void SdlAudio::set_volume(int channel, double volume) {
    if (!valid_channel(channel)) return;
    // NaN would pass through clamp, so it becomes 0 first. A volume of 0.3 gives 38 of 128, and
    // 1.5 gives 128.
    const double v = std::clamp(std::isnan(volume) ? 0.0 : volume, 0.0, 1.0);
    Mix_Volume(channel - 1, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlAudio::fade_out(int channel, int ms) {
    if (!valid_channel(channel)) return;
    const int c = channel - 1;
    if (ms > 0 && Mix_Playing(c)) {
        Mix_FadeOutChannel(c, ms);
        // SDL_mixer refuses to fade a channel whose volume is 0, such as one
        // whose fade-in has only just begun; it would then play on at full
        // volume. Nothing is audible yet, so stopping it is the fade.
        if (Mix_FadingChannel(c) != MIX_FADING_OUT) Mix_HaltChannel(c);
    } else {
        Mix_HaltChannel(c);
    }
}

void SdlAudio::stop(int channel) {
    if (valid_channel(channel)) Mix_HaltChannel(channel - 1);
}

bool SdlAudio::playing(int channel) const { return valid_channel(channel) && Mix_Playing(channel - 1) != 0; }

bool SdlAudio::fading_out(int channel) const {
    // playing() also checks the range, and a channel still fading out counts as playing.
    return playing(channel) && Mix_FadingChannel(channel - 1) == MIX_FADING_OUT;
}

}  // namespace wz::platform
