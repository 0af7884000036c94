/*
 * Plays interface effects, background music and vibrations through the audio and haptics backends.
 * init reads the on/off switches from the settings and loads a handle per effect plus one music
 * track, taking files from the skin or else from defaults; the play calls then only look a handle
 * up. reload repeats the loading after a skin change and moves the music to its other channel, so
 * the old and new tracks can overlap. The backends have to outlive the Sounds object that points
 * at them.
 */
#include "client/app/helpers/sounds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "client/app/appServices.h"
#include "client/app/helpers/resources.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/engine/console.h"

namespace wz::app {
namespace {

using platform::Haptic;
using platform::HapticKind;
using platform::HapticStyle;

// Channels are split so that one kind of sound does not cut off another: reload puts music on 1 or
// 2, the extra effect has 4, ordinary effects 5 to 9, and selects 17 to 32.
constexpr int kExtraChannel = 4;
constexpr int kFirstEffectChannel = 5;
constexpr int kEffectChannels = 5;
constexpr int kFirstSelectChannel = 32;
constexpr int kSelectChannels = 16;
constexpr double kSelectVolume = 0.5;
constexpr double kDefaultMusicVolume = 0.5;
constexpr int kMusicFadeInMs = 1000;
constexpr int kMusicFadeOutMs = 1000;
constexpr int kSkinChangeFadeOutMs = 500;
// Longer than the fade, so the old track is never cut off while audible.
constexpr int kSkinChangeReleaseMs = 700;
const std::string kDefaultMusic = "audio/background.mp3";

// Effect name -> the last part of its skin element.
std::string skin_key(const std::string& effect) { return effect == "button_off" ? "buttonOff" : effect; }

Settings& store_of(Settings* s) { return s ? *s : settings(); }

}  // namespace

// A sound the skin does not name is left out of the map, and load_files then takes the default
// file. Keys use the skin's spelling, so buttonOff and not button_off.
SkinSounds skin_sounds_of(const Skin& skin) {
    const auto& s = skin.default_.sounds;
    SkinSounds out;
    auto put = [&](const char* key, const std::optional<std::string>& file) {
        if (file) out.files[key] = *file;
    };
    put("background", s.background.getFilename());
    put("popup", s.popup.getFilename());
    put("button", s.button.getFilename());
    put("buttonOff", s.buttonOff.getFilename());
    put("select", s.select.getFilename());
    put("wrong", s.wrong.getFilename());
    put("found", s.found.getFilename());
    put("good", s.good.getFilename());
    put("timeout", s.timeout.getFilename());
    out.music_volume = s.background.getVolume();
    return out;
}

const char* const Sounds::kEffects[8] = {"popup", "button", "button_off", "select",
                                         "wrong", "found",  "good",       "timeout"};

Sounds::Sounds(SoundsHome home) : home_(std::move(home)) {}

Sounds::~Sounds() {
    lifetime_.end();  // before the releases below
    if (!home_.audio) return;
    for (auto& [name, h] : effects_) home_.audio->release(h);
    home_.audio->release(music_track_);
}

// Without stored values, effects and music start on and vibration off. The files must load before
// playBackground, which needs the track and its volume.
void Sounds::init() {
    Settings& store = store_of(home_.settings);
    gfx_ = store.getBool("global_gfx").value_or(true);
    music_ = store.getBool("global_music").value_or(true);
    vibrate_ = store.getBool("global_vibrate").value_or(false);

    load_files();
    if (music_) playBackground();

    // select has no entry, since playSelectGfx vibrates by itself; playVibrate ignores a name not
    // found here.
    vibrations_ = {
        {"popup", {HapticKind::Impact, HapticStyle::Light}},
        {"button", {HapticKind::Impact, HapticStyle::Light}},
        {"button_off", {HapticKind::Notification, HapticStyle::Error}},
        {"wrong", {HapticKind::Notification, HapticStyle::Error}},
        {"found", {HapticKind::Notification, HapticStyle::Warning}},
        {"good", {HapticKind::Notification, HapticStyle::Success}},
        {"timeout", {HapticKind::Notification, HapticStyle::Warning}},
    };
    // Android's warning buzz is the stronger one, so there the two swap.
    if (home_.android) {
        vibrations_["wrong"] = {HapticKind::Notification, HapticStyle::Warning};
        vibrations_["found"] = {HapticKind::Notification, HapticStyle::Error};
    }
}

// Gives an empty handle when there is no backend or the file fails to load. The play methods skip
// empty handles, so a bad file costs only its own sound.
platform::SoundHandle Sounds::load_one(const std::string& file) {
    if (!home_.audio) return {};
    std::filesystem::path path(file);
    if (path.is_relative()) path = std::filesystem::path(home_.resources_dir) / path;
    auto loaded = home_.audio->load(path.string());
    if (!loaded.ok()) {
        engine::console_line("Sound file error: " + loaded.error().message);
        return {};
    }
    return *loaded;
}

void Sounds::load_files() {
    const SkinSounds skin = home_.skin_sounds ? home_.skin_sounds() : SkinSounds{};
    auto file_for = [&](const std::string& key, const std::string& fallback) {
        auto it = skin.files.find(key);
        return it == skin.files.end() || it->second.empty() ? fallback : it->second;
    };

    if (home_.audio) home_.audio->release(music_track_);
    music_track_ = load_one(file_for("background", kDefaultMusic));
    music_volume_ = kDefaultMusicVolume;
    // A NaN would pass through clamp unchanged, so non-finite values keep the default 0.5; a skin
    // volume of 1.7 becomes 1.0.
    if (skin.music_volume && std::isfinite(*skin.music_volume))
        music_volume_ = std::clamp(*skin.music_volume, 0.0, 1.0);

    for (const char* effect : kEffects) {
        auto old = effects_.find(effect);
        if (old != effects_.end() && home_.audio) home_.audio->release(old->second);
        effects_[effect] = load_one(file_for(skin_key(effect), std::string("audio/") + effect + ".wav"));
    }
}

void Sounds::reload() {
    platform::Audio* audio = home_.audio;
    if (!audio) return;
    for (auto& [name, h] : effects_) audio->release(h);
    // load_files releases the handles it still finds here, so the map is emptied to avoid
    // releasing them twice.
    effects_.clear();

    const platform::SoundHandle old = music_track_;
    // Cleared so that load_files does not release the old track while it is still fading.
    music_track_ = {};
    if (music_ && playing_channel_ == music_channel_ && audio->playing(music_channel_)) {
        audio->fade_out(music_channel_, kSkinChangeFadeOutMs);
        if (home_.after) {
            // The handle names this one load, so a track loaded later under the
            // same name is never the one released here.
            home_.after(kSkinChangeReleaseMs, [audio, old, alive = lifetime_.watch()] {
                // The backend may be gone once this object is, so the watch is tested before the
                // pointer is used.
                if (!alive.expired()) audio->release(old);
            });
        } else {
            audio->release(old);
        }
    } else {
        audio->release(old);
    }
    playing_channel_.reset();

    // The new track starts on the other channel, from 1 to 2 or back, while the old one fades on
    // its own.
    music_channel_ = music_channel_ == 1 ? 2 : 1;
    music_name_ = music_channel_ == 1 ? "background1" : "background2";

    load_files();
    if (music_) playBackground();
}

void Sounds::playGfx(const std::string& name) {
    if (gfx_ && home_.audio) {
        auto it = effects_.find(name);
        if (it != effects_.end() && it->second) {
            // Five channels in rotation let quick effects overlap: 5, 6, 7, 8, 9, then 5 again.
            home_.audio->play(kFirstEffectChannel + effect_offset_, it->second);
            effect_offset_ = (effect_offset_ + 1) % kEffectChannels;
        }
    }
    playVibrate(name);
}

void Sounds::playGfxExtra(const std::string& name) {
    if (gfx_ && home_.audio) {
        auto it = effects_.find(name);
        if (it != effects_.end() && it->second) home_.audio->play(kExtraChannel, it->second);
    }
    playVibrate(name);
}

void Sounds::playSelectGfx() {
    if (gfx_ && home_.audio) {
        auto it = effects_.find("select");
        if (it != effects_.end() && it->second) {
            // Counts downwards: offset 0 gives channel 32, offset 15 gives 17, and the next select
            // returns to 32.
            const int channel = kFirstSelectChannel - select_offset_;
            home_.audio->set_volume(channel, kSelectVolume);
            home_.audio->play(channel, it->second);
            select_offset_ = (select_offset_ + 1) % kSelectChannels;
        }
    }
    if (vibrate_ && home_.haptics) home_.haptics->vibrate({HapticKind::Impact, HapticStyle::Light});
}

void Sounds::playVibrate(const std::string& name) {
    if (!vibrate_ || !home_.haptics) return;
    auto it = vibrations_.find(name);
    if (it != vibrations_.end()) home_.haptics->vibrate(it->second);
}

void Sounds::setGfx(bool on) {
    if (on == gfx_) return;
    gfx_ = on;
    store_of(home_.settings).setValue("global_gfx", on);
}

// The early return keeps a repeated call from starting another fade or writing the setting again.
void Sounds::setMusic(bool on) {
    if (on == music_) return;
    if (on)
        playBackground();
    else
        stopBackground();
    music_ = on;
    store_of(home_.settings).setValue("global_music", on);
}

void Sounds::setVibrate(bool on) {
    if (on == vibrate_) return;
    vibrate_ = on;
    store_of(home_.settings).setValue("global_vibrate", on);
}

void Sounds::playBackground() {
    platform::Audio* audio = home_.audio;
    if (!audio || !music_track_) return;
    // A channel still fading out counts as free: otherwise switching the music
    // off and on within the fade would leave it silent for good.
    if (audio->playing(music_channel_) && !audio->fading_out(music_channel_)) return;
    audio->set_volume(music_channel_, music_volume_);
    audio->play(music_channel_, music_track_, -1, kMusicFadeInMs);
    playing_channel_ = music_channel_;
}

// Fades the channel playBackground recorded and forgets it at once, so a second call does nothing.
void Sounds::stopBackground() {
    if (!playing_channel_ || !home_.audio) return;
    home_.audio->fade_out(*playing_channel_, kMusicFadeOutMs);
    playing_channel_.reset();
}

// The backends are stored before the Sounds is made because it keeps raw pointers to them; these
// replace any audio and haptics the caller put in home. No sound is loaded until init or reload
// runs.
void install_sounds(std::unique_ptr<platform::Audio> audio, std::unique_ptr<platform::Haptics> haptics,
                    SoundsHome home) {
    reset_sounds();
    AppServices& i = app_services();
    i.audio = std::move(audio);
    i.haptics = std::move(haptics);
    home.audio = i.audio.get();
    home.haptics = i.haptics.get();
    i.sounds = std::make_unique<Sounds>(std::move(home));
}

// When nothing was installed, silent backends stand in, so callers need no null check. The skin is
// passed as a function so that each load reads the skin current at that moment.
Sounds& sounds() {
    AppServices& i = app_services();
    if (!i.sounds) {
        SoundsHome home;
        home.resources_dir = resources_dir();
        home.skin_sounds = [] { return skin_sounds_of(skin()); };
        install_sounds(std::make_unique<platform::SilentAudio>(), std::make_unique<platform::NoHaptics>(),
                       std::move(home));
    }
    return *i.sounds;
}

void reset_sounds() {
    AppServices& i = app_services();
    i.sounds.reset();  // releases its sounds before the backend goes
    i.haptics.reset();
    i.audio.reset();
}

}  // namespace wz::app
