// The gallery mode writes one readable picture per page at the device's
// pixel size, and refuses what it does not know.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "client/app/gallery.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"

namespace wz::app {
namespace {

TEST(Gallery, WritesEveryPageOfASkinOnADevice) {
    wz::test::TempDir out;
    ASSERT_EQ(gallery_main("--gallery", {out.path().string(), "--skin", "dark", "--device", "phone-notch"}), 0);
    for (const auto& page : gallery_pages()) {
        const auto file = out / ("dark/phone-notch-" + page + ".png");
        SDL_Surface* s = IMG_Load(file.string().c_str());
        ASSERT_NE(s, nullptr) << file;
        EXPECT_EQ(s->w, 1170) << page;
        EXPECT_EQ(s->h, 2532) << page;
        SDL_FreeSurface(s);
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(out / "dark")) ++files;
    EXPECT_EQ(files, gallery_pages().size());
}

TEST(Gallery, RefusesUnknownInput) {
    wz::test::TempDir out;
    EXPECT_EQ(gallery_main("--gallery", {}), 2);
    EXPECT_EQ(gallery_main("--gallery", {out.path().string(), "--device", "tablet"}), 2);
    EXPECT_EQ(gallery_main("--gallery", {out.path().string(), "--colour", "red"}), 2);
    platform::ManualClock clock(1'700'000'000);
    auto engine = wz::testing::make_headless_engine("phone-small", clock);
    ASSERT_NE(engine, nullptr);
    engine::Group scratch;
    EXPECT_FALSE(build_gallery_page(*engine, "no-such-page", scratch));
}

}  // namespace
}  // namespace wz::app
