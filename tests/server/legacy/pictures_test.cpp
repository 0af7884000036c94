/*
 * Checks the picture code that handles avatar uploads and drawn images: encoding, decoding,
 * reading the size, converting an upload and drawing. Inputs are made in memory, with gradient
 * giving known pixels, jpeg_of a JPEG, and flat_grey_png a small file with large dimensions. Sizes
 * are set around kAvatarSide so that both sides of the limit are covered.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include "server/legacy/pictures.h"
#include "tests/server/legacy/picture_fixtures.h"

namespace wz::legacy {
namespace {

// Red carries x and green carries y, so swapped axes, shifted rows or mixed-up channels change the
// pixels. Both wrap after 255, so only pictures up to 256 on a side have a different colour at
// every point.
Rgba gradient(int w, int h) {
    Rgba img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, row by row: at width 40, x = 3 and y = 2 start at byte (2 * 40
            // + 3) * 4 = 332.
            auto* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 200;
            p[3] = 255;
        }
    return img;
}

std::string jpeg_of(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which already reports
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null the library allocates the buffer itself and leaves it to the caller to free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, since the defaults depend on it.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3, 128);
    // The library advances next_scanline with each row written; the same grey row serves for the
    // whole picture.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Flushes the last data and sets out and size, so they are read only after this.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

TEST(Pictures, PngRoundTripKeepsPixels) {
    Rgba img = gradient(40, 30);
    auto png = encode_png(img);
    ASSERT_TRUE(png.ok());
    auto back = decode_picture(png.value());
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->width, 40);
    EXPECT_EQ(back->height, 30);
    // PNG is lossless, so the bytes must match exactly, alpha included.
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Pictures, UploadsAreReencodedAsPng) {
    // Half as high as wide, so an upload stretched or padded to a square would fail the size
    // checks below.
    auto catalogue_sized = encode_png(gradient(kAvatarSide, kAvatarSide / 2));
    ASSERT_TRUE(catalogue_sized.ok());
    auto stored = avatar_from_upload(catalogue_sized.value());
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    auto decoded = decode_picture(stored.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->width, kAvatarSide);
    EXPECT_EQ(decoded->height, kAvatarSide / 2);

    auto from_jpeg = avatar_from_upload(jpeg_of(64, 48));
    ASSERT_TRUE(from_jpeg.ok()) << from_jpeg.error().message;
    // A PNG starts with one non-text byte and then the letters PNG, hence the offset of 1.
    EXPECT_EQ(from_jpeg.value().substr(1, 3), "PNG");
}

// The size comes from the header, so a bomb is refused without decoding it.
TEST(Pictures, SizeIsReadFromTheHeaderAlone) {
    // Decoded at four bytes per pixel this would take 4096 * 4096 * 4 bytes, or 64 MiB.
    std::string bomb = testing::flat_grey_png(4096, 4096);
    ASSERT_LT(bomb.size(), 100u * 1024) << "the fixture should be small";
    struct Row {
        const char* name;
        std::string bytes;
        int width, height;
        bool fits;
    } rows[] = {
        {"catalogue size", encode_png(gradient(kAvatarSide, kAvatarSide)).value(), kAvatarSide, kAvatarSide, true},
        {"png bomb", bomb, 4096, 4096, false},
        {"png one row too tall", testing::flat_grey_png(10, kAvatarSide + 1), 10, kAvatarSide + 1, false},
        {"jpeg one column too wide", jpeg_of(kAvatarSide + 1, 2), kAvatarSide + 1, 2, false},
    };
    for (const auto& row : rows) {
        // Reading the size must succeed even for pictures that are too large; refusing them is
        // left to fits_avatar and decode_picture.
        auto size = picture_size(row.bytes);
        ASSERT_TRUE(size.ok()) << row.name << ": " << size.error().message;
        EXPECT_EQ(size->width, row.width) << row.name;
        EXPECT_EQ(size->height, row.height) << row.name;
        EXPECT_EQ(fits_avatar(size.value()), row.fits) << row.name;
        auto decoded = decode_picture(row.bytes);
        EXPECT_EQ(decoded.ok(), row.fits) << row.name;
        // The error is looked at only when there is one, so a picture wrongly accepted fails the
        // check above and the loop goes on.
        if (!row.fits && !decoded.ok()) {
            EXPECT_NE(decoded.error().message.find("larger than"), std::string::npos)
                << row.name << ": " << decoded.error().message;
        }
    }
}

TEST(Pictures, BadUploadsAreErrors) {
    auto png = encode_png(gradient(20, 20)).value();
    auto jpg = jpeg_of(20, 20);
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"text", "hello, this is not a picture"},
        {"png signature only", png.substr(0, 8)},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"truncated jpeg", jpg.substr(0, 40)},
        {"wider than the limit", encode_png(gradient(kAvatarSide + 1, 1)).value()},
    };
    for (const auto& row : rows) EXPECT_FALSE(avatar_from_upload(row.bytes).ok()) << row.name;
    // These three have no complete header, so even the size cannot be read. The other rows are not
    // checked here; the last is a valid PNG, refused for its width.
    for (const auto& row : {rows[0], rows[1], rows[2]}) EXPECT_FALSE(picture_size(row.bytes).ok()) << row.name;
}

TEST(Pictures, DrawnPicturesEncode) {
    auto badge = encode_png(draw_badge(0x2D9CDB, 5));
    auto avatar = encode_png(draw_default_avatar());
    ASSERT_TRUE(badge.ok());
    ASSERT_TRUE(avatar.ok());
    EXPECT_TRUE(decode_picture(badge.value()).ok());
    // The two badges differ only in the first argument, so equal bytes would mean it has no effect
    // on the drawing.
    EXPECT_NE(badge.value(), encode_png(draw_badge(0xEB5757, 5)).value());
}

}  // namespace
}  // namespace wz::legacy
