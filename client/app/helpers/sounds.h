#pragma once
// `sounds`: the app's interface sound effects, the looping background music
// and haptic feedback, decided by the player's three settings.
//
// Channels of the mixer: 1 and 2 carry the music, alternately, so that a
// skin change cross-fades the old track out on one while the new one fades
// in on the other; 4 is the extra effect channel; 5-9 take ordinary effects
// in rotation so that five can overlap; 32 down to 17 take the letter
// "select" sound, which fires on every touched letter and so needs many.
//
// The files come from the current skin, each one falling back to the
// built-in file under audio/. A file that cannot be loaded is reported on
// the console once per load and its effect stays silent; vibration does not
// depend on it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "client/engine/lifetime.h"
#include "client/platform/audio.h"
#include "client/platform/haptics.h"

namespace wz::app {

class Settings;

// What the current skin names, by the last part of its sound element
// ("popup", "buttonOff", ..., "background"); a missing entry means the
// built-in file, a missing volume 0.5.
struct SkinSounds {
    std::map<std::string, std::string> files;
    std::optional<double> music_volume;
};

class Skin;
// The sound elements of a skin's `default.sounds`, read now.
SkinSounds skin_sounds_of(const Skin& skin);

struct SoundsHome {
    platform::Audio* audio = nullptr;
    platform::Haptics* haptics = nullptr;
    Settings* settings = nullptr;
    std::string resources_dir;
    bool android = false;
    // Read by init and reload; empty means "no skin sounds". The app-wide
    // service reads the app-wide skin.
    std::function<SkinSounds()> skin_sounds;
    // Runs fn once, ms from now, on the event thread (the engine's timers).
    std::function<void(std::int64_t ms, std::function<void()> fn)> after;
};

class Sounds {
public:
    // The eight effects, in the order they are loaded.
    static const char* const kEffects[8];

    explicit Sounds(SoundsHome home);
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    void init();
    // After a skin change: reloads every file from the new skin and moves the
    // music to the other channel, cross-fading when it plays.
    void reload();

    void playGfx(const std::string& name);
    void playGfxExtra(const std::string& name);
    void playSelectGfx();
    void playVibrate(const std::string& name);

    bool getGfx() const { return gfx_; }
    bool getMusic() const { return music_; }
    bool getVibrate() const { return vibrate_; }
    void setGfx(bool on);
    void setMusic(bool on);
    void setVibrate(bool on);

    void playBackground();
    void stopBackground();

    int music_channel() const { return music_channel_; }
    const std::string& music_handle_name() const { return music_name_; }
    double music_volume() const { return music_volume_; }

private:
    void load_files();
    platform::SoundHandle load_one(const std::string& file);

    SoundsHome home_;
    bool gfx_ = true, music_ = true, vibrate_ = false;
    std::map<std::string, platform::SoundHandle> effects_;
    platform::SoundHandle music_track_;
    std::string music_name_ = "background1";
    int music_channel_ = 1;
    double music_volume_ = 0.5;
    std::optional<int> playing_channel_;
    int effect_offset_ = 0;  // 0..4
    int select_offset_ = 0;  // 0..15
    std::map<std::string, platform::Haptic> vibrations_;
    // Deferred releases check it, so they never touch a destroyed service.
    engine::Lifetime lifetime_;
};

// The app-wide service. Start-up installs it with the real backends; used
// before that (tests of other screens) it is made silent over settings().
void install_sounds(std::unique_ptr<platform::Audio> audio, std::unique_ptr<platform::Haptics> haptics,
                    SoundsHome home);
Sounds& sounds();
// Drops the service and its backends (end of the app, tests).
void reset_sounds();

}  // namespace wz::app
