// The gallery mode writes one readable picture per page at the device's
// pixel size, and refuses what it does not know; its Mini Word page shows
// the judged letters' marks legibly in every skin.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "client/app/controls/miniWord/letterMark.h"
#include "client/app/gallery.h"
#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "tests/support/app_harness.h"
#include "tests/support/headless_engine.h"
#include "tests/support/node_search.h"
#include "tests/support/temp_dir.h"

namespace wz::app {
namespace {

TEST(Gallery, WritesEveryPageOfASkinOnADevice) {
    wz::test::TempDir out;
    // The first argument is the output directory and options follow as pairs. Success returns 0.
    ASSERT_EQ(gallery_main("--gallery", {out.path().string(), "--skin", "dark", "--device", "phone-notch"}), 0);
    for (const auto& page : gallery_pages()) {
        // Pictures are grouped in a directory per skin, and the file name joins device and page.
        const auto file = out / ("dark/phone-notch-" + page + ".png");
        SDL_Surface* s = IMG_Load(file.string().c_str());
        // IMG_Load gives null for a missing or unreadable file, and the size is read right after.
        ASSERT_NE(s, nullptr) << file;
        EXPECT_EQ(s->w, 1170) << page;
        EXPECT_EQ(s->h, 2532) << page;
        SDL_FreeSurface(s);
    }
    std::size_t files = 0;
    // Counting the entries catches stray files that the loop above, which looks up known names,
    // would miss.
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

// Contrast ratio of two colours as screen-reading guidelines measure it.
double contrast(engine::Color a, engine::Color b) {
    auto luminance = [](engine::Color c) {
        auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class MiniWordMarksPage : public testing::AppHarness {};

// Every judged tile of the page (board and keys) carries its mark: a filled
// corner for a letter in place, a ring for one elsewhere, none for an absent
// one; inside the tile's rounded outline and set off against its fill.
TEST_F(MiniWordMarksPage, EveryJudgedTileIsMarkedInEverySkin) {
    for (const auto& file : std::filesystem::directory_iterator(skin().resources_dir() / "skins")) {
        const std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        skin().load(name);
        auto& page = root().add<engine::Group>();
        ASSERT_TRUE(build_gallery_page(*engine, "miniword-marks", page));
        frames(1000);
        std::map<std::string, int> tiles;
        testing::find_first(page, [&](const engine::Node& n) {
            if (n.type_name() != "roundedRect" || n.name().empty()) return false;
            const auto& tile = static_cast<const engine::RoundedRect&>(n);
            const auto* mark = testing::find_node<miniWord::LetterMark>(*tile.parent(), "letterMark");
            if (!mark) return false;
            ++tiles[tile.name()];
            const char* shape = tile.name() == "right" ? "polygon" : tile.name() == "elsewhere" ? "circle" : "";
            EXPECT_EQ(mark->effectively_visible(), *shape != 0) << tile.name();
            for (const auto& part : mark->children()) {
                if (!part->visible()) continue;
                EXPECT_EQ(part->type_name(), shape);
                const auto& s = static_cast<const engine::Shape&>(*part);
                const double m = s.stroke_width() / 2;
                const engine::Bounds b = s.world_bounds();
                for (engine::Point p : {engine::Point{b.x - m, b.y - m}, engine::Point{b.right() + m, b.y - m},
                                        engine::Point{b.right() + m, b.bottom() + m}})
                    EXPECT_TRUE(tile.contains(p)) << tile.name() << " mark outside its tile at " << p.x << "," << p.y;
                const engine::Color colour = s.stroke_width() > 0 ? s.stroke_color() : s.fill().color;
                EXPECT_GE(contrast(colour, tile.fill().color), 3.0) << tile.name();
            }
            return false;
        });
        // Three judged rows on the board, eight judged keys.
        EXPECT_EQ(tiles, (std::map<std::string, int>{{"absent", 8}, {"elsewhere", 11}, {"right", 4}}));
        page.engine::Node::remove();
        frames(100);
    }
}

}  // namespace
}  // namespace wz::app
