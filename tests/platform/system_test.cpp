/*
 * Checks how SdlSystem maps exit, idle timer and link calls onto SDL, and how RecordingSystem logs
 * the calls made on it. The SDL test starts and quits the library itself, while the other two need
 * no SDL setup.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "client/platform/fakes/recording_system.h"
#include "client/platform/sdl_system.h"

namespace wz::platform {
namespace {

TEST(SdlSystem, ExitPostsQuitAndKeepsTheCode) {
    // The screen saver switch lives in the video subsystem; the dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Drops whatever SDL_Init queued, so the quit event found later can only come from exit_app.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SdlSystem system;
    EXPECT_FALSE(system.exit_requested());
    system.exit_app(3);
    EXPECT_TRUE(system.exit_requested());
    EXPECT_EQ(system.exit_code(), 3);
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
    EXPECT_TRUE(quit);

    // The values are opposite: disabling the idle timer must switch the screen saver off.
    system.set_idle_timer_disabled(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    system.set_idle_timer_disabled(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(system.show_rating_prompt());
    SDL_Quit();
}

TEST(SdlSystem, OnlyWebLinksAreHandedOn) {
    SdlSystem system;
    // The last entry is a web address behind two spaces, so the scheme has to stand at the very
    // start.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "--help", "  https://x"}) {
        // Captured anew for each address, so one message cannot satisfy the check for the next.
        testing::internal::CaptureStderr();
        system.open_url(url);
        std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find("Link not opened"), std::string::npos) << url << ": " << console;
    }
}

TEST(RecordingSystem, RecordsCallsInOrder) {
    RecordingSystem system;
    system.set_idle_timer_disabled(true);
    system.open_url("https://example.invalid/a b");
    // Refused until an answer is set, but logged all the same, which is why the name appears twice
    // in the expected calls.
    EXPECT_FALSE(system.show_rating_prompt());
    system.set_rating_prompt_answer(true);
    EXPECT_TRUE(system.show_rating_prompt());
    system.exit_app(0);
    EXPECT_EQ(system.calls(), (std::vector<std::string>{"set_idle_timer_disabled true",
                                                        "open_url https://example.invalid/a b",
                                                        "show_rating_prompt", "show_rating_prompt", "exit_app 0"}));
    EXPECT_EQ(system.opened_urls(), std::vector<std::string>{"https://example.invalid/a b"});
    EXPECT_EQ(system.exit_code(), 0);
    EXPECT_TRUE(system.idle_timer_disabled());
}

}  // namespace
}  // namespace wz::platform
