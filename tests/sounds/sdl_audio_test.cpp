// The SDL_mixer backend on SDL's dummy driver: real files decode, channels
// are numbered from 1, fades are visible as state, bad input is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/platform/sdl_audio.h"

namespace wz::platform {
namespace {

const std::string kAudio = std::string(WZ_RESOURCES_DIR) + "/audio/";

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = SdlAudio::open();
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        owned = std::move(*opened);
        audio = owned.get();
    }
    std::unique_ptr<SdlAudio> owned;
    Audio* audio = nullptr;  // defaults of play() live on the interface
};

TEST_F(SdlAudioTest, PlaysFadesAndStopsOnNumberedChannels) {
    auto music = audio->load(kAudio + "background.mp3");
    ASSERT_TRUE(music.ok()) << music.error().message;
    auto click = audio->load(kAudio + "button.wav");
    ASSERT_TRUE(click.ok()) << click.error().message;
    EXPECT_NE(music->id, click->id);

    audio->play(1, *music, -1, 0);
    audio->play(32, *click);
    EXPECT_TRUE(audio->playing(1));
    EXPECT_TRUE(audio->playing(32));
    EXPECT_FALSE(audio->playing(2));
    EXPECT_FALSE(audio->fading_out(1));

    audio->fade_out(1, 500);
    EXPECT_TRUE(audio->playing(1));
    EXPECT_TRUE(audio->fading_out(1));

    // Playing again on a fading channel replaces the fade.
    audio->play(1, *music, -1, 0);
    EXPECT_FALSE(audio->fading_out(1));

    // A fade-out right after a fade-in began must not leave the channel
    // playing on unfaded (SDL_mixer ignores fades at volume 0).
    audio->play(2, *music, -1, 1000);
    audio->fade_out(2, 1000);
    EXPECT_TRUE(!audio->playing(2) || audio->fading_out(2));

    audio->release(*music);  // stops the channel that plays it
    EXPECT_FALSE(audio->playing(1));
    audio->release(*music);  // twice is harmless
    audio->play(1, *music);  // a released sound plays nothing
    EXPECT_FALSE(audio->playing(1));

    audio->stop(32);
    EXPECT_FALSE(audio->playing(32));
}

TEST_F(SdlAudioTest, RefusesWhatItCannotUse) {
    auto missing = audio->load(kAudio + "no-such-sound.wav");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("no-such-sound.wav"), std::string::npos);

    auto click = audio->load(kAudio + "button.wav");
    ASSERT_TRUE(click.ok());
    for (int channel : {0, 33, -1}) {
        audio->play(channel, *click);
        audio->set_volume(channel, 1);
        EXPECT_FALSE(audio->playing(channel)) << channel;
    }
    // Mixer channel 0 is the interface's channel 1: channel 0 never reaches it.
    EXPECT_FALSE(audio->playing(1));
}

}  // namespace
}  // namespace wz::platform
