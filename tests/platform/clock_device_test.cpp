/*
 * Checks the two clocks and the table of device profiles. The manual clock moves only when a test
 * advances it, so its readings are compared exactly, while the system clock is held against the
 * operating system with some slack. Profiles are looked up by name and give a result that is
 * either a profile or an error. The expected values are written out here, so a change to a profile
 * must be repeated in this table.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "client/platform/clock.h"
#include "client/platform/device.h"

namespace wz::platform {
namespace {

TEST(ManualClock, WallSecondsFloorTheElapsedMilliseconds) {
    ManualClock clock(1'700'000'000);
    EXPECT_EQ(clock.wall_seconds(), 1'700'000'000);
    EXPECT_EQ(clock.monotonic_ms(), 0);
    // The steps add up on one clock. 999 ms is still second 0, one more millisecond makes second
    // 1, and 2999 ms is second 2. The last step reaches 63000 ms, so wall time is 63 s past the
    // start.
    struct Step { std::int64_t advance, wall, mono; } steps[] = {
        {999, 1'700'000'000, 999},
        {1, 1'700'000'001, 1000},
        {0, 1'700'000'001, 1000},
        {1999, 1'700'000'002, 2999},
        {60'001, 1'700'000'063, 63'000},
    };
    for (const auto& s : steps) {
        clock.advance_ms(s.advance);
        EXPECT_EQ(clock.wall_seconds(), s.wall) << "after +" << s.advance;
        EXPECT_EQ(clock.monotonic_ms(), s.mono) << "after +" << s.advance;
    }
}

TEST(SystemClock, AgreesWithTheOperatingSystem) {
    SystemClock clock;
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    std::int64_t wall = clock.wall_seconds();
    EXPECT_GE(wall, before);
    // The two readings are not taken at the same instant, so a second may turn over between them.
    EXPECT_LE(wall, before + 2);
    std::int64_t a = clock.monotonic_ms();
    // Equal readings are allowed, since both calls can fall within one millisecond.
    EXPECT_GE(clock.monotonic_ms(), a);
}

TEST(DeviceProfile, KnownProfiles) {
    struct Row {
        const char* name;
        const char* platform;
        int w, h;
        double scale;
        int px_w, px_h;
        double top, bottom;
        int api;
    } rows[] = {
        {"phone-small", "ios", 320, 568, 2.0, 640, 1136, 0, 0, 0},
        {"phone-notch", "ios", 390, 844, 3.0, 1170, 2532, 47, 34, 0},
        {"android-tall", "android", 412, 915, 2.625, 1082, 2402, 24, 0, 35},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto d = device_profile(r.name);
        ASSERT_TRUE(d.ok()) << d.error().message;
        EXPECT_EQ(d->profile, r.name);
        EXPECT_EQ(d->platform, r.platform);
        EXPECT_EQ(d->width_pt, r.w);
        EXPECT_EQ(d->height_pt, r.h);
        EXPECT_DOUBLE_EQ(d->content_scale, r.scale);
        // Pixel sizes are rounded, not cut: 412 points at 2.625 make 1081.5, hence 1082, and 915
        // make 2401.875, hence 2402.
        EXPECT_EQ(std::lround(d->width_pt * d->content_scale), r.px_w);
        EXPECT_EQ(std::lround(d->height_pt * d->content_scale), r.px_h);
        EXPECT_DOUBLE_EQ(d->insets.top, r.top);
        EXPECT_DOUBLE_EQ(d->insets.bottom, r.bottom);
        EXPECT_EQ(d->android_api_level, r.api);
        EXPECT_EQ(d->app_version, "3.0.24");
        EXPECT_FALSE(d->simulator);
        EXPECT_FALSE(d->maker.empty());
        EXPECT_FALSE(d->model.empty());
        EXPECT_FALSE(d->os_version.empty());
    }
    auto names = device_profile_names();
    // Ties the table to the full list of names, so a profile added without a row here fails the
    // test.
    EXPECT_EQ(names.size(), std::size(rows));
    EXPECT_TRUE(device_profile(kDefaultDeviceProfile).ok());
}

TEST(DeviceProfile, UnknownNameListsTheKnownOnes) {
    auto d = device_profile("tablet");
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error().message.find("\"tablet\""), std::string::npos) << d.error().message;
    // The names come from the same list the lookup offers, so a new profile has to appear in the
    // message too.
    for (const auto& name : device_profile_names())
        EXPECT_NE(d.error().message.find(name), std::string::npos) << d.error().message;
}

}  // namespace
}  // namespace wz::platform
