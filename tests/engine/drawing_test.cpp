/*
 * Draws small scenes on a headless engine and checks colours read back from a saved screenshot.
 * The drawing tests place nodes on the stage in content points, call shot() to save the screen and
 * load it as a surface, then look at chosen places with pixel(). On the default phone-small
 * profile the 320 x 568 stage fills 640 x 1136 pixels, so a pixel place is a point times two. Two
 * tests shoot again after idle frames to compare cached drawing with direct drawing, and the last
 * one counts console lines instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>

#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace wz::engine::testing {
namespace {

class DrawingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
    }
    // The screen as the shot command writes it.
    SDL_Surface* shot() {
        std::string path = (dir / "shot.png").string();
        auto st = engine->save_shot(path);
        EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error().message);
        SDL_Surface* s = IMG_Load(path.c_str());
        EXPECT_NE(s, nullptr);
        // pixel() needs four bytes a pixel in R, G, B, A order whatever the PNG loaded as, and
        // RGBA32 means that byte order on little- and big-endian machines alike.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        // The fixture owns the surface, so the returned pointer stays good until the test ends,
        // even after a later shot() overwrites the file. Tests must not free it.
        shots.emplace_back(rgba, SDL_FreeSurface);
        return rgba;
    }
    static SDL_Color pixel(SDL_Surface* s, int x, int y) {
        // Rows are stepped by pitch, since SDL may pad them beyond four bytes a pixel. The range
        // is not checked, so x and y must lie inside the surface.
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Must stay above dir, which is initialised from it.
    const wz::test::TempDir tmp{"wz-engine-draw"};
    const std::filesystem::path dir = tmp.path();
    std::vector<std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>> shots;
};

TEST_F(DrawingTest, ContentIsLetterBoxedIntoTheDevicePixels) {
    start("phone-notch");  // 390 x 844 pt at 3x: content scale 1.21875, 62.26 points above and below
    const ScreenLayout& s = engine->screen();
    // The device's 844 points are 844 / 1.21875 = 692.51 content units. Content takes 568 of them,
    // and half of the other 124.51 lies above its own zero, hence the negative top.
    EXPECT_NEAR(s.top, -62.26, 0.01);
    EXPECT_NEAR(s.height, 692.51, 0.01);
    EXPECT_NEAR(s.insets.top, 47 / 1.21875, 1e-9);
    EXPECT_GE(s.safe_height(), 618) << "the notched phone gets the tall layout";

    auto& content = engine->stage().add<Rect>(320, 568);
    content.set_fill(Color{1, 0, 0, 1});
    content.set_anchor(0, 0);
    SDL_Surface* img = shot();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 1170);
    EXPECT_EQ(img->h, 2532);
    // Content starts 62.26 * 1.21875 * 3 = 227.6 pixels from the top.
    EXPECT_EQ(pixel(img, 585, 220).r, 0) << "letter-box margin";
    EXPECT_EQ(pixel(img, 585, 235).r, 255) << "content";
    // The lower margin mirrors the upper one: content ends at 2532 - 227.6 = 2304.4, and this row,
    // 2312, lies just past it.
    EXPECT_EQ(pixel(img, 585, 2532 - 220).r, 0);
}

TEST_F(DrawingTest, GradientRunsFromItsFirstColourToItsSecond) {
    auto& r = engine->stage().add<Rect>(320, 568);
    r.set_fill(Fill::gradient({1, 0, 0, 1}, {0, 0, 1, 1}, Fill::From::top));
    r.set_anchor(0, 0);
    SDL_Surface* img = shot();
    ASSERT_NE(img, nullptr);
    // Of 1136 rows, row 4 is 0.4% down the gradient and row 1130 is 99.5%, so both are nearly
    // pure; row 568 is half way, where red and blue are each about 128.
    SDL_Color top = pixel(img, 320, 4), bottom = pixel(img, 320, 1130), mid = pixel(img, 320, 568);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 15);
    EXPECT_NEAR(mid.r, 128, 8);
    EXPECT_NEAR(mid.b, 128, 8);
}

TEST_F(DrawingTest, TextLayoutIsTheSameOnEveryDeviceAndWrapsAtItsWidth) {
    const std::string polish = "Zażółć gęślą jaźń";
    auto measure = [&](const std::string& device) {
        // Restarting frees the last engine with its nodes, so the sizes are returned by value. The
        // second call leaves a phone-notch engine running for the rest of the test.
        start(device);
        auto& t = engine->stage().add<Text>(polish, WZ_TEST_FONT, 20);
        return std::pair{t.width(), t.height()};
    };
    auto small = measure("phone-small");
    auto notch = measure("phone-notch");
    EXPECT_GT(small.first, 100);
    EXPECT_EQ(small, notch);

    auto& wrapped = engine->stage().add<Text>(polish + " " + polish, WZ_TEST_FONT, 20);
    // Five points more than one phrase leaves no room for another word, so the break falls between
    // the two copies, and the space there belongs to neither line.
    wrapped.set_wrap_width(small.first + 5);
    ASSERT_EQ(wrapped.layout().lines.size(), 2u);
    EXPECT_EQ(wrapped.layout().lines[0], polish);
    // A wrapped text reports its wrap width, not the width of its longest line.
    EXPECT_EQ(wrapped.width(), small.first + 5);
    EXPECT_EQ(wrapped.height(), 2 * small.second);

    // The glyphs, diacritics included, reach the screen.
    wrapped.set_visible(false);
    auto& t = engine->stage().add<Text>("ĄŚŻ", WZ_TEST_FONT, 40);
    t.set_color({1, 1, 1, 1});
    t.set_position(160, 284);
    SDL_Surface* img = shot();
    ASSERT_NE(img, nullptr);
    int lit = 0;
    Bounds b = t.world_bounds();
    double k = engine->screen().scale * 3;  // phone-notch: 3 pixels per point
    // World bounds are in content units, but the image begins at screen().top, so rows are shifted
    // before scaling: y 284 becomes (284 + 62.26) * 3.65625 = 1266, half of 2532. Columns need no
    // shift because content fills the width.
    for (int y = static_cast<int>((b.y - engine->screen().top) * k); y < (b.bottom() - engine->screen().top) * k; ++y) {
        for (int x = static_cast<int>(b.x * k); x < b.right() * k; ++x) lit += pixel(img, x, y).r > 128;
    }
    EXPECT_GT(lit, 200);
}

TEST_F(DrawingTest, PicturesFillShapesAndImagesTakeTheirTint) {
    std::string white = (dir / "white.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, white.c_str()), 0);
    SDL_FreeSurface(s);

    auto& filled = engine->stage().add<Circle>(40);
    filled.set_fill(Fill::picture(white));
    filled.set_position(80, 100);
    auto& tinted = engine->stage().add<Image>(white, 80, 80);
    tinted.set_tint({0, 1, 0, 1});
    tinted.set_position(240, 100);
    auto& faded = engine->stage().add<Image>(white, 80, 80);
    faded.set_alpha(0.5);
    faded.set_position(160, 400);
    SDL_Surface* img = shot();
    ASSERT_NE(img, nullptr);
    // The source is white, so each result shows one effect: the green tint multiplies it to 0,
    // 255, 0, and alpha 0.5 over black leaves about 128.
    SDL_Color c = pixel(img, 160, 200), t = pixel(img, 480, 200), f = pixel(img, 320, 800);
    EXPECT_EQ(c.r + c.g + c.b, 3 * 255) << "picture fill";
    // This is point (44, 64), 36 left of and 36 above the centre: within the 80-point box, but
    // 50.9 away, beyond the radius of 40.
    EXPECT_EQ(pixel(img, 88, 128).r, 0) << "outside the circle, inside its box";
    EXPECT_EQ(t.r, 0);
    EXPECT_EQ(t.g, 255);
    EXPECT_NEAR(f.r, 128, 2) << "half transparent over black";
}

TEST_F(DrawingTest, ConcavePolygonsAndClippedGroupsDrawAndHitOnlyTheirArea) {
    // An L: the square 0..100 without its top right quarter.
    auto& ell = engine->stage().add<Polygon>(
        std::vector<Point>{{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}});
    ell.set_fill(Color{1, 1, 1, 1});
    ell.set_anchor(0, 0);
    ell.set_position(10, 10);
    // A group that shows only x 200..260 of a 100-wide box.
    auto& clipped = engine->stage().add<Group>();
    clipped.set_clip(Bounds{200, 0, 60, 100});
    auto& wide = clipped.add<Rect>(100, 100);
    wide.set_fill(Color{1, 1, 1, 1});
    wide.set_anchor(0, 0);
    wide.set_position(200, 10);

    SDL_Surface* img = shot();
    ASSERT_NE(img, nullptr);
    struct Row {
        const char* name;
        double x, y;
        bool shown;
    };
    // With the L at 10, 10 its missing quarter is x 60..110, y 10..60, which holds (90, 30). The
    // wide box spans x 200..300, so (280, 50) is inside it but past the clip's edge at 260.
    const Row rows[] = {
        {"L: lower left", 30, 90, true},  {"L: lower right", 90, 90, true},
        {"L: the missing quarter", 90, 30, false}, {"L: upper left", 30, 30, true},
        {"clip: inside", 230, 50, true},  {"clip: box cut off", 280, 50, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(pixel(img, static_cast<int>(r.x * 2), static_cast<int>(r.y * 2)).r == 255, r.shown) << r.name;
        // hit_chain takes points, not pixels. Where nothing shows the chain must be wholly empty,
        // so the clipped group may not count as hit by itself.
        auto hits = engine->touches().hit_chain(r.x, r.y);
        EXPECT_EQ(!hits.empty(), r.shown) << r.name;
    }
}

TEST_F(DrawingTest, TurnedNodesLookTheSameDrawnDirectlyAndFromTheirCache) {
    // A square turned 45 degrees: a diamond. Its box's corners stay dark.
    auto& square = engine->stage().add<Rect>(80, 80);
    square.set_fill(Color{1, 1, 1, 1});
    square.set_rotation(45);
    square.set_position(100, 100);
    auto& label = engine->stage().add<Text>("ŻÓŁW", WZ_TEST_FONT, 30);
    label.set_rotation(90);
    label.set_position(240, 200);
    auto lit_in = [&](SDL_Surface* img, Bounds b) {
        int lit = 0;
        for (int y = static_cast<int>(b.y * 2); y < b.bottom() * 2; ++y)
            for (int x = static_cast<int>(b.x * 2); x < b.right() * 2; ++x) lit += pixel(img, x, y).r > 128;
        return lit;
    };
    SDL_Surface* first = shot();  // drawn directly
    engine->run_frame();
    engine->run_frame();
    SDL_Surface* cached = shot();  // unchanged for frames: copied from textures
    ASSERT_TRUE(first && cached);
    for (SDL_Surface* img : {first, cached}) {
        // The diamond's corners are 40 * sqrt(2) = 56.6 points, or 113 pixels, from its centre, so
        // 108 up is still white. At 70 across and 70 up the sum of 140 exceeds 113, so it is dark,
        // while an unturned square, reaching 80 each way, would be white there.
        EXPECT_EQ(pixel(img, 200, 200).r, 255) << "centre";
        EXPECT_EQ(pixel(img, 200, 200 - 108).r, 255) << "near the top corner";
        EXPECT_EQ(pixel(img, 200 - 70, 200 - 70).r, 0) << "corner of the box";
        EXPECT_EQ(pixel(img, 200 + 70, 200 + 70).r, 0) << "corner of the box";
    }
    Bounds text_box = label.world_bounds();
    int direct = lit_in(first, text_box), copied = lit_in(cached, text_box);
    EXPECT_GT(direct, 100);
    EXPECT_NEAR(copied, direct, direct * 0.1);
    EXPECT_GT(text_box.h, text_box.w) << "turned upright";
}

TEST_F(DrawingTest, AnOpaqueShapeTakesThePlaceOfTheBlackOnlyWhereItCoversTheWholeScreen) {
    // A white shape well beyond the screen, drawn first; the frame before
    // each case was all white, so a missed black shows as white.
    auto& layer = engine->stage().add<Group>();
    auto& cover = layer.add<Rect>(400, 700);
    cover.set_fill(Fill::gradient({1, 1, 1, 1}, {1, 1, 1, 1}));
    cover.set_position(160, 284);
    struct Row {
        const char* name;
        std::function<void()> change;
        int corner;  // red of the top left pixel
    };
    // Centred at 160, 284 the cover overlaps all four screen edges. Moved, it spans x 60..460, y
    // 34..734; clipped, it shows x 100..220, y 200..368. Both bare the corner and keep the centre.
    // At half alpha white over black gives 128, but over the old white frame it would stay 255.
    const Row rows[] = {
        {"covering", [] {}, 255},
        {"moved off the corner", [&] { cover.set_position(260, 384); }, 0},
        {"in a clipped group", [&] { layer.set_clip(Bounds{100, 200, 120, 168}); }, 0},
        {"under a half-faded parent", [&] { layer.set_alpha(0.5); }, 128},
    };
    for (const Row& r : rows) {
        // Rows share one engine, so the last row's change is undone first; otherwise the next shot
        // would not be all white.
        cover.set_position(160, 284);
        layer.set_clip(std::nullopt);
        layer.set_alpha(1);
        SDL_Surface* before = shot();
        ASSERT_NE(before, nullptr);
        ASSERT_EQ(pixel(before, 0, 0).r, 255) << r.name;
        r.change();
        SDL_Surface* img = shot();
        ASSERT_NE(img, nullptr);
        EXPECT_NEAR(pixel(img, 0, 0).r, r.corner, 1) << r.name;
        EXPECT_EQ(pixel(img, 0, 0).a, 255) << r.name;
        EXPECT_NEAR(pixel(img, 320, 568).r, r.corner == 128 ? 128 : 255, 1) << r.name << ": centre";
    }
}

TEST_F(DrawingTest, OpaqueRoundedShapesLeaveWhatIsBehindTheirCornersAndFadeWithTheirParent) {
    auto& backdrop = engine->stage().add<Rect>(320, 568);
    backdrop.set_fill(Color{1, 0, 0, 1});
    backdrop.set_anchor(0, 0);
    auto& layer = engine->stage().add<Group>();
    auto& tile = layer.add<RoundedRect>(100, 100, 20);
    tile.set_fill(Color{1, 1, 1, 1});
    tile.set_position(160, 284);
    for (double alpha : {1.0, 0.5}) {
        layer.set_alpha(alpha);
        SDL_Surface* img = shot();
        ASSERT_NE(img, nullptr);
        // Red is 255 in the backdrop and in the white tile, so green tells them apart: 0 for
        // backdrop, 255 for the solid tile, about 128 for the half-faded one.
        const int mixed = alpha == 1 ? 255 : 128;
        // The tile spans x 110..210, y 234..334, with its top left arc centred at (130, 254).
        // Point (112, 242) is 18 and 12 away from that, a distance of 21.6, just outside the
        // radius of 20.
        SDL_Color corner = pixel(img, 2 * 112, 2 * 242), centre = pixel(img, 320, 568),
                  side = pixel(img, 2 * 110 + 1, 568);
        EXPECT_EQ(corner.r, 255) << alpha;
        EXPECT_EQ(corner.g, 0) << alpha << ": the corner outside the arc shows the backdrop";
        EXPECT_NEAR(centre.g, mixed, 1) << alpha;
        EXPECT_NEAR(side.g, mixed, 1) << alpha << ": the left edge";
        EXPECT_EQ(pixel(img, 2 * 108, 568).g, 0) << alpha << ": left of the shape";
    }
}

TEST_F(DrawingTest, StillShapesAtOtherScalesLookTheSameDrawnDirectlyAndFromTheirCache) {
    struct Row {
        const char* name;
        double scale_x, scale_y, x, y;
        float stroke_alpha;
    };
    const Row rows[] = {
        {"half", 0.5, 0.5, 100, 100, 1},
        {"odd scale, place between pixels", 0.37, 0.61, 100.3, 150.77, 1},
        {"half-transparent stroke", 0.5, 0.5, 100, 100, 0.5},
        {"mirrored", -0.5, 0.5, 200, 100, 1},
    };
    for (const Row& r : rows) {
        auto& group = engine->stage().add<Group>();
        group.set_scale(r.scale_x, r.scale_y);
        group.set_position(r.x, r.y);
        auto& shape = group.add<RoundedRect>(150, 120, 25);
        shape.set_fill(Fill::gradient({1, 1, 0, 1}, {0, 0, 1, 1}, Fill::From::left));
        shape.set_stroke(3, {1, 1, 1, r.stroke_alpha});
        SDL_Surface* direct = shot();
        engine->run_frame();
        engine->run_frame();
        SDL_Surface* cached = shot();
        ASSERT_TRUE(direct && cached);
        // Red falls from 255 to 0 across the gradient, so it is about 128 at the centre. Without
        // this check two blank images would pass as equal.
        EXPECT_GT(pixel(cached, static_cast<int>(r.x * 2), static_cast<int>(r.y * 2)).r, 100) << r.name << ": drawn";
        int differ = 0;
        for (int y = 0; y < direct->h; ++y)
            for (int x = 0; x < direct->w; ++x) {
                SDL_Color a = pixel(direct, x, y), b = pixel(cached, x, y);
                differ += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differ, 0) << r.name;
        // Called through Node to reach the remove that takes the group itself away, so that the
        // next row does not draw over this one.
        static_cast<Node&>(group).remove();
    }
}

TEST_F(DrawingTest, MissingFilesAreReportedOnceAndDrawNothing) {
    auto& a = engine->stage().add<Image>("/nonexistent/picture.png", 50, 50);
    // The second node and the second frame would each repeat the message if the failure were not
    // remembered.
    engine->stage().add<Image>("/nonexistent/picture.png", 50, 50);
    auto& t = engine->stage().add<Text>("x", "/nonexistent/font.ttf", 12);
    engine->run_frame();
    engine->run_frame();
    EXPECT_EQ(t.width(), 0);
    EXPECT_EQ(a.width(), 50);
    int picture_lines = 0, font_lines = 0;
    for (const auto& l : console) {
        picture_lines += l.find("picture.png") != std::string::npos;
        font_lines += l.find("font.ttf") != std::string::npos;
    }
    EXPECT_EQ(picture_lines, 1);
    EXPECT_EQ(font_lines, 1);
}

}  // namespace
}  // namespace wz::engine::testing
