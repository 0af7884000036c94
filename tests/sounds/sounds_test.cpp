// The sounds service against the recording audio and haptics: which effect
// plays on which channel, which vibration comes, what is stored, and how a
// skin change moves and cross-fades the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/console.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_audio.h"
#include "client/platform/fakes/recording_haptics.h"

namespace wz::app {
namespace {

using platform::Haptic;
using platform::HapticKind;
using platform::HapticStyle;

// A light impact and three notifications that differ in style alone. Tests compare kind and style
// together.
constexpr Haptic kLight{HapticKind::Impact, HapticStyle::Light};
constexpr Haptic kSuccess{HapticKind::Notification, HapticStyle::Success};
constexpr Haptic kWarning{HapticKind::Notification, HapticStyle::Warning};
constexpr Haptic kError{HapticKind::Notification, HapticStyle::Error};

// Deferred work on a pretend clock: run_until(ms) fires what is due.
struct Later {
    struct Job {
        // An absolute time on the pretend clock, not a delay.
        std::int64_t due;
        std::function<void()> fn;
    };
    std::int64_t now = 0;
    std::vector<Job> jobs;
    // Counts from the current time: with now at 300, a delay of 700 is due at 1000.
    void after(std::int64_t ms, std::function<void()> fn) { jobs.push_back({now + ms, std::move(fn)}); }
    // Takes an absolute time, not a step. Due jobs run in the order they were added, even if a
    // later one has an earlier due time. Setting now first means that work scheduled by a running
    // job counts from t.
    void run_until(std::int64_t t) {
        now = t;
        for (std::size_t i = 0; i < jobs.size();) {
            // The limit is inclusive, so a job due at 700 waits through run_until(699) and fires
            // at run_until(700).
            if (jobs[i].due <= now) {
                // Taken out of the list before the call, because the job may itself call after(),
                // and growing the vector would invalidate a reference into it.
                auto fn = std::move(jobs[i].fn);
                // The next job slides into slot i, so i stays put on this branch.
                jobs.erase(jobs.begin() + static_cast<long>(i));
                fn();
            } else {
                ++i;
            }
        }
    }
};

// Tests fill this by position as {gfx, music, vibrate, android}. Reordering the fields would still
// compile and quietly change what they test.
struct Flags {
    bool gfx = true, music = true, vibrate = false, android = false;
};

class SoundsTest : public ::testing::Test {
protected:
    platform::MemoryPreferences prefs;
    platform::MemoryCredentialStore creds;
    // Serves the settings alone. Deferred work runs on later, so moving one clock leaves the other
    // where it is.
    platform::ManualClock clock{1'760'000'000};
    std::unique_ptr<Settings> store;
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    Later later;
    // What the service sees as the current skin. A test edits it and then calls reload(), or sets
    // it before start().
    SkinSounds skin;
    std::unique_ptr<Sounds> sounds_;
    std::vector<std::string> console;
    engine::ConsoleSink old_sink;

    // Installed before any start(), so that errors logged while init() loads files are captured
    // too.
    void SetUp() override {
        old_sink = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
    }
    void TearDown() override {
        // The service goes first, while the sink and the fakes it points to still exist. Anything
        // it logs on the way out still lands in console.
        sounds_.reset();
        engine::set_console_sink(old_sink);
    }

    // Builds a fresh service on the shared fakes and may be called repeatedly in one test. Channel
    // rotations start over, while preferences and recorded vibrations carry on from before.
    Sounds& start(Flags f = {}) {
        store = std::make_unique<Settings>(SettingsBackends{prefs, creds, clock});
        // All three settings are written each time, before init(), because prefs keeps the values
        // of an earlier start and init() decides from them whether music begins.
        store->setValue("global_gfx", f.gfx);
        store->setValue("global_music", f.music);
        store->setValue("global_vibrate", f.vibrate);
        SoundsHome home;
        home.audio = &audio;
        home.haptics = &haptics;
        home.settings = store.get();
        // The expected paths in play() and in the tests repeat this prefix, so they must change
        // with it.
        home.resources_dir = "/res";
        home.android = f.android;
        // Reads the member at the time of the call and not now, which is what lets reload() pick
        // up a changed skin.
        home.skin_sounds = [this] { return skin; };
        // Delayed work waits in later until a test moves the time, so no test has to sleep.
        home.after = [this](std::int64_t ms, std::function<void()> fn) { later.after(ms, std::move(fn)); };
        sounds_ = std::make_unique<Sounds>(std::move(home));
        sounds_->init();
        // Drops the loads and the music start from the log, so tests see just the calls they
        // cause. The channel state stays: music started by init() is still playing.
        audio.clear_calls();
        return *sounds_;
    }

    // "play <channel> <file>" for each play call since the last clear.
    std::vector<std::string> plays() const {
        std::vector<std::string> out;
        for (const auto& c : audio.calls()) {
            // Volume, fade and release calls are skipped, and the options at the end are cut off:
            // "play 1 /res/audio/background.mp3 loops=-1 fade=1000" becomes "play 1
            // /res/audio/background.mp3".
            if (!c.starts_with("play ")) continue;
            out.push_back(c.substr(0, c.find(" loops=")));
        }
        return out;
    }
};

// Builds the expected text in the form plays() returns: play(5, "audio/good.wav") gives "play 5
// /res/audio/good.wav".
std::string play(int channel, const std::string& file) { return "play " + std::to_string(channel) + " /res/" + file; }

TEST_F(SoundsTest, SettingsMatrix) {
    // One case: the flags to start with, the action to run, and the exact plays and vibrations it
    // must cause. An empty list means that none may occur.
    struct Row {
        const char* name;
        Flags flags;
        std::function<void(Sounds&)> act;
        std::vector<std::string> plays;
        std::vector<Haptic> vibrations;
    };
    // Wraps an effect name as an action. The pointer is kept, not the text, which is fine for the
    // string literals used here.
    const auto gfx = [](const char* n) { return [n](Sounds& s) { s.playGfx(n); }; };
    // Sound and vibration are switched separately, so the rows cover each one without the other.
    // Since each row has a new service, the first effect is expected on 5, the first select on 32
    // and the extra effect on 4. The platform flag swaps the styles of wrong and found and leaves
    // good alone.
    const std::vector<Row> rows = {
        {"sounds on, vibration off: good plays, no buzz", {true, true, false, false}, gfx("good"),
         {play(5, "audio/good.wav")}, {}},
        {"sounds off, vibration on: good only buzzes success", {false, true, true, false}, gfx("good"), {},
         {kSuccess}},
        {"both on: button plays and taps light", {true, true, true, false}, gfx("button"),
         {play(5, "audio/button.wav")}, {kLight}},
        {"both off: popup does nothing", {false, false, false, false}, gfx("popup"), {}, {}},
        {"button_off buzzes error", {true, true, true, false}, gfx("button_off"), {play(5, "audio/button_off.wav")},
         {kError}},
        {"select through playGfx never buzzes", {true, true, true, false}, gfx("select"),
         {play(5, "audio/select.wav")}, {}},
        {"playSelectGfx taps light with sounds off", {false, true, true, false},
         [](Sounds& s) { s.playSelectGfx(); }, {}, {kLight}},
        {"playSelectGfx plays on 32 without a buzz when vibration is off", {true, true, false, false},
         [](Sounds& s) { s.playSelectGfx(); }, {play(32, "audio/select.wav")}, {}},
        {"iOS: wrong is an error", {true, true, true, false}, gfx("wrong"), {play(5, "audio/wrong.wav")}, {kError}},
        {"iOS: found is a warning", {true, true, true, false}, gfx("found"), {play(5, "audio/found.wav")},
         {kWarning}},
        {"Android: wrong is a warning", {true, true, true, true}, gfx("wrong"), {play(5, "audio/wrong.wav")},
         {kWarning}},
        {"Android: found is an error", {true, true, true, true}, gfx("found"), {play(5, "audio/found.wav")},
         {kError}},
        {"Android keeps good a success", {true, true, true, true}, gfx("good"), {play(5, "audio/good.wav")},
         {kSuccess}},
        {"extra channel: timeout on 4 with a warning", {true, true, true, false},
         [](Sounds& s) { s.playGfxExtra("timeout"); }, {play(4, "audio/timeout.wav")}, {kWarning}},
        {"extra channel is silent with sounds off but still buzzes", {false, true, true, false},
         [](Sounds& s) { s.playGfxExtra("timeout"); }, {}, {kWarning}},
        {"unknown effect: nothing at all", {true, true, true, false}, gfx("applause"), {}, {}},
        {"playVibrate alone with vibration off: nothing", {true, true, false, false},
         [](Sounds& s) { s.playVibrate("wrong"); }, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // start() clears the audio log but not the vibrations, so those of the previous row must
        // go here.
        haptics.clear();
        Sounds& s = start(row.flags);
        row.act(s);
        EXPECT_EQ(plays(), row.plays);
        EXPECT_EQ(haptics.vibrations(), row.vibrations);
    }
}

TEST_F(SoundsTest, InitStartsTheMusicOnlyWhenItIsOn) {
    start({true, true, false, false});
    EXPECT_TRUE(audio.playing(1));
    EXPECT_EQ(audio.channel(1).loops, -1);
    EXPECT_EQ(audio.channel(1).fade_in_ms, 1000);
    // The skin names no volume here, so this is the default.
    EXPECT_DOUBLE_EQ(audio.channel(1).volume, 0.5);
    EXPECT_EQ(audio.path_of(audio.channel(1).sound), "/res/audio/background.mp3");
    EXPECT_EQ(sounds_->music_handle_name(), "background1");

    // The same audio fake is used again, so this also checks that the music of the first start
    // does not play on.
    start({true, false, false, false});
    EXPECT_FALSE(audio.playing(1));
    EXPECT_FALSE(audio.playing(2));
}

TEST_F(SoundsTest, EffectsAndSelectsRotateOverTheirChannels) {
    Sounds& s = start();
    // Five channels, 5 to 9, take turns, so the sixth effect returns to 5.
    for (int i = 0; i < 6; ++i) s.playGfx("button");
    std::vector<std::string> expected;
    for (int ch : {5, 6, 7, 8, 9, 5}) expected.push_back(play(ch, "audio/button.wav"));
    EXPECT_EQ(plays(), expected);

    // Nothing played, nothing advanced: the next effect takes channel 6.
    audio.clear_calls();
    // The first loop ended on 5, so 6 is next. Neither the muted effect nor the muted select may
    // use it up.
    s.setGfx(false);
    s.playGfx("good");
    s.playSelectGfx();
    s.setGfx(true);
    s.playGfx("good");
    EXPECT_EQ(plays(), std::vector<std::string>{play(6, "audio/good.wav")});

    audio.clear_calls();
    // Selects count down over sixteen channels, 32 to 17. The seventeenth shows the wrap back to
    // 32.
    for (int i = 0; i < 17; ++i) s.playSelectGfx();
    expected.clear();
    std::vector<std::string> volumes;
    for (int ch = 32; ch >= 17; --ch) expected.push_back(play(ch, "audio/select.wav"));
    expected.push_back(play(32, "audio/select.wav"));
    EXPECT_EQ(plays(), expected);
    // Each select channel is turned to half volume right before it plays.
    const auto& calls = audio.calls();
    // 17 selects with two calls each, a volume and a play. The loop below steps by two to look at
    // the volume calls.
    ASSERT_EQ(calls.size(), 34u);
    for (std::size_t i = 0; i < calls.size(); i += 2) {
        // Pair 15 gives 32 - 15 = 17, the last channel. Pair 16 would give 16, so the wrap to 32
        // is spelled out.
        const int ch = i / 2 == 16 ? 32 : 32 - static_cast<int>(i / 2);
        EXPECT_EQ(calls[i], "volume " + std::to_string(ch) + " 0.5") << i;
    }
    // The select rotation leaves the effect rotation where it was.
    audio.clear_calls();
    // Effects have used 5 to 9, then 5 and 6, so 7 is next despite the 17 selects in between.
    s.playGfx("good");
    EXPECT_EQ(plays(), std::vector<std::string>{play(7, "audio/good.wav")});
}

TEST_F(SoundsTest, SettersWriteOnlyChangesAndMoveTheMusic) {
    Sounds& s = start({true, true, false, false});
    // Taken after start(), which writes settings itself.
    const int writes = prefs.write_count();

    // These values equal the stored ones, so neither a write nor an audio call may follow.
    s.setMusic(true);
    s.setGfx(true);
    s.setVibrate(false);
    EXPECT_EQ(prefs.write_count(), writes);
    EXPECT_TRUE(audio.calls().empty());

    s.setMusic(false);
    EXPECT_EQ(audio.calls(), std::vector<std::string>{"fade_out 1 1000"});
    EXPECT_EQ(store->getBool("global_music"), false);
    s.setVibrate(true);
    EXPECT_EQ(store->getBool("global_vibrate"), true);
    s.setGfx(false);
    EXPECT_EQ(store->getBool("global_gfx"), false);
    // One write for each of the three changed settings.
    EXPECT_EQ(prefs.write_count(), writes + 3);
    EXPECT_FALSE(s.getGfx());
    EXPECT_FALSE(s.getMusic());
    EXPECT_TRUE(s.getVibrate());

    // Back on while the old fade still runs: the music must come back.
    ASSERT_TRUE(audio.fading_out(1));
    // Leaves just the restart in the log, which is then compared whole: volume first, then play,
    // on the same channel and with no new load.
    audio.clear_calls();
    s.setMusic(true);
    EXPECT_EQ(audio.calls(),
              (std::vector<std::string>{"volume 1 0.5", "play 1 /res/audio/background.mp3 loops=-1 fade=1000"}));
    EXPECT_TRUE(audio.playing(1));
    EXPECT_FALSE(audio.fading_out(1));

    // A second stop with nothing playing does nothing.
    s.setMusic(false);
    // Lets the fade run out so that channel 1 is really silent. Otherwise the stop would meet a
    // channel that still plays.
    audio.finish_fades();
    audio.clear_calls();
    s.stopBackground();
    EXPECT_TRUE(audio.calls().empty());
}

TEST_F(SoundsTest, SkinChangeCrossFadesToTheOtherChannel) {
    Sounds& s = start();
    // Has no effect until reload() asks for the skin's sounds.
    skin.files["background"] = "audio/halloween.mp3";
    skin.music_volume = 0.3;
    s.reload();

    EXPECT_EQ(s.music_channel(), 2);
    EXPECT_EQ(s.music_handle_name(), "background2");
    EXPECT_TRUE(audio.fading_out(1));
    EXPECT_TRUE(audio.playing(2));
    EXPECT_DOUBLE_EQ(audio.channel(2).volume, 0.3);
    EXPECT_EQ(audio.channel(2).fade_in_ms, 1000);
    EXPECT_EQ(audio.path_of(audio.channel(2).sound), "/res/audio/halloween.mp3");
    // Searched for in the log because reload() makes other calls as well. A skin change fades out
    // in 500 ms, while switching music off takes 1000.
    const auto fade = std::find(audio.calls().begin(), audio.calls().end(), "fade_out 1 500");
    EXPECT_NE(fade, audio.calls().end());

    // The old track stays loaded through its fade and goes at 700 ms.
    auto released = [&](const std::string& file) {
        return std::count(audio.calls().begin(), audio.calls().end(), "release /res/" + file);
    };
    // The release is due 700 ms after the reload, 200 ms after the 500 ms fade has ended, so the
    // track is not cut off.
    later.run_until(699);
    EXPECT_EQ(released("audio/background.mp3"), 0);
    later.run_until(700);
    EXPECT_EQ(released("audio/background.mp3"), 1);

    // Back to channel 1 with the skin's sounds gone: defaults at 0.5.
    skin = {};
    s.reload();
    EXPECT_EQ(s.music_channel(), 1);
    EXPECT_EQ(s.music_handle_name(), "background1");
    EXPECT_TRUE(audio.playing(1));
    EXPECT_DOUBLE_EQ(audio.channel(1).volume, 0.5);
    EXPECT_EQ(audio.path_of(audio.channel(1).sound), "/res/audio/background.mp3");
    // Effects were reloaded too: exactly eight, plus the one music track
    // still fading out until its release.
    EXPECT_EQ(audio.loaded_count(), 8u + 2u);
    // The second reload came at 700, which puts its release at 1400. Running to 2000 passes that
    // and brings the count from ten to nine.
    later.run_until(2000);
    EXPECT_EQ(audio.loaded_count(), 8u + 1u);
}

// The shipped files: a regular skin and the Halloween one name different
// tracks, so the change is heard.
TEST_F(SoundsTest, ChangeToTheHalloweenSkinCrossFadesToItsOwnTrack) {
    // Reads the real skin files, while audio is still the fake, so just the track names matter and
    // nothing is decoded.
    Skin look(WZ_RESOURCES_DIR);
    look.load("default2");
    ASSERT_EQ(look.name(), "default2");
    // Set before start(), so that init() already plays this skin's track.
    skin = skin_sounds_of(look);
    Sounds& s = start();
    ASSERT_TRUE(audio.playing(1));
    const std::string old_track = audio.path_of(audio.channel(1).sound);

    look.load("halloween25");
    // Stops the test if the load ended on another skin, since the track comparison would then mean
    // nothing.
    ASSERT_EQ(look.name(), "halloween25");
    skin = skin_sounds_of(look);
    s.reload();

    EXPECT_NE(std::find(audio.calls().begin(), audio.calls().end(), "fade_out 1 500"), audio.calls().end());
    ASSERT_TRUE(audio.playing(2));
    EXPECT_EQ(audio.channel(2).fade_in_ms, 1000);
    EXPECT_EQ(audio.path_of(audio.channel(2).sound), "/res/audio/halloween25.mp3");
    EXPECT_NE(old_track, "/res/audio/halloween25.mp3");

    audio.clear_calls();
    later.run_until(700);
    // Effects were already exchanged during reload(), so the old track's release is the one call
    // left for the timer.
    EXPECT_EQ(audio.calls(), std::vector<std::string>{"release " + old_track});
}

// Two changes overlap. The first, at 0, has background.mp3 released at 700, and the second, at
// 300, has b.mp3 released at 1000. By 700 channel 1 already plays c.mp3, so a release must go by
// track and not silence whatever its old channel now holds.
TEST_F(SoundsTest, SecondSkinChangeWithinTheFadeReleasesOnlyTheReplacedTracks) {
    Sounds& s = start();
    skin.files["background"] = "audio/b.mp3";
    s.reload();  // background.mp3 fades on 1, b.mp3 on 2
    later.run_until(300);
    skin.files["background"] = "audio/c.mp3";
    s.reload();  // b.mp3 fades on 2, c.mp3 on 1, where background.mp3 still fades

    EXPECT_EQ(s.music_channel(), 1);
    EXPECT_TRUE(audio.playing(1));
    EXPECT_FALSE(audio.fading_out(1));
    EXPECT_EQ(audio.path_of(audio.channel(1).sound), "/res/audio/c.mp3");

    later.run_until(700);  // the first change's release
    EXPECT_EQ(audio.path_of(audio.channel(1).sound), "/res/audio/c.mp3");
    EXPECT_TRUE(audio.playing(1));
    // An empty path would mean that the channel's sound has been released. b.mp3 has until 1000.
    EXPECT_NE(audio.path_of(audio.channel(2).sound), "");  // b.mp3 still fading
    later.run_until(1000);  // the second change's release
    EXPECT_EQ(audio.path_of(audio.channel(2).sound), "");
    EXPECT_TRUE(audio.playing(1));
    // Eight effects and c.mp3 remain, so neither replaced track leaked.
    EXPECT_EQ(audio.loaded_count(), 8u + 1u);
}

TEST_F(SoundsTest, SkinChangesWithMusicOffStartNothing) {
    Sounds& s = start({true, false, false, false});
    // Each reload replaces the loaded track even though it is not playing, so background.mp3 is
    // released twice: the copy from init() and the one from the first reload.
    s.reload();
    s.reload();
    EXPECT_EQ(s.music_channel(), 1);
    for (const auto& c : audio.calls()) EXPECT_FALSE(c.starts_with("play ")) << c;
    // Nothing was playing, so each old track went at once.
    EXPECT_EQ(std::count(audio.calls().begin(), audio.calls().end(), "release /res/audio/background.mp3"), 2);
    // With no fade to wait for, no release may be put off.
    EXPECT_TRUE(later.jobs.empty());
}

TEST_F(SoundsTest, SkinFilesReplaceDefaultsOneByOne) {
    // Skin files use the key buttonOff where playGfx takes button_off, so this also checks the
    // mapping between them. wrong has no entry and keeps its default file.
    skin.files["buttonOff"] = "audio/skin_off.wav";
    skin.files["good"] = "audio/skin_good.wav";
    Sounds& s = start();
    s.playGfx("button_off");
    s.playGfx("good");
    s.playGfx("wrong");
    EXPECT_EQ(plays(), (std::vector<std::string>{play(5, "audio/skin_off.wav"), play(6, "audio/skin_good.wav"),
                                                 play(7, "audio/wrong.wav")}));
}

TEST_F(SoundsTest, UnloadableFileIsReportedAndStaysSilent) {
    // Has to be set before start(), because init() does the loading.
    audio.fail_loading("/res/audio/good.wav");
    audio.fail_loading("/res/audio/background.mp3");
    Sounds& s = start({true, true, true, false});
    // One report for each of the two files, good.wav and background.mp3.
    EXPECT_EQ(std::count_if(console.begin(), console.end(),
                            [](const std::string& l) { return l.starts_with("Sound file error: "); }),
              2);
    // Music is switched on, yet without a loaded track nothing may start.
    EXPECT_FALSE(audio.playing(1));
    s.playGfx("good");
    s.playGfx("button");
    // good played nothing and took no channel, yet still buzzed.
    EXPECT_EQ(plays(), std::vector<std::string>{play(5, "audio/button.wav")});
    // Vibration depends on the effect's name and the setting, not on whether its file could be
    // loaded.
    EXPECT_EQ(haptics.vibrations(), (std::vector<Haptic>{kSuccess, kLight}));
}

}  // namespace
}  // namespace wz::app
