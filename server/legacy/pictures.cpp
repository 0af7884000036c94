/*
 * Tells PNG from JPEG by the leading bytes, reads the size or the pixels through libpng or
 * libjpeg, and brings both formats to one RGBA buffer that can be written back as PNG. An upload
 * passes through decode_picture and then encode_png; both decoders check the header's size before
 * a pixel buffer is allocated. Failures come back as results, those of libjpeg by way of a
 * longjmp. The badge and the default avatar are painted pixel by pixel into the same kind of
 * buffer.
 */
#include "server/legacy/pictures.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace wz::legacy {

namespace {

bool is_png(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool is_jpeg(std::string_view b) { return b.size() >= 3 && std::memcmp(b.data(), "\xff\xd8\xff", 3) == 0; }

wz::Error too_large() {
    return wz::Error{"picture is larger than " + std::to_string(kAvatarSide) + " x " + std::to_string(kAvatarSide)};
}

// Reads the chunks before the first image data, never the pixels; on
// failure the image is freed already.
wz::Status begin_png(png_image& img, std::string_view bytes) {
    // libpng's simplified API expects a zeroed struct with the version set before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return wz::success();
    std::string why = img.message;
    png_image_free(&img);
    return wz::failure("not a readable PNG: " + why);
}

// libpng refuses sides over a million by default, so they fit an int.
PictureSize size_of(const png_image& img) { return {static_cast<int>(img.width), static_cast<int>(img.height)}; }

wz::Result<PictureSize> png_size(std::string_view bytes) {
    png_image img;
    if (auto begun = begin_png(img, bytes); !begun.ok()) return begun.error();
    PictureSize size = size_of(img);
    png_image_free(&img);
    return size;
}

wz::Result<Rgba> decode_png(std::string_view bytes) {
    png_image img;
    if (auto begun = begin_png(img, bytes); !begun.ok()) return begun.error();
    if (!fits_avatar(size_of(img))) {
        png_image_free(&img);
        return too_large();
    }
    // Set before PNG_IMAGE_SIZE, which works out the bytes from the format: 256 x 256 at 4 bytes
    // is 262144. Grey, palette and RGB files are converted to RGBA by the read.
    img.format = PNG_FORMAT_RGBA;
    Rgba out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    // Row stride 0 means tightly packed rows, top row first. A successful finish also frees
    // libpng's state, so the return below needs no png_image_free.
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        std::string why = img.message;
        png_image_free(&img);
        return wz::failure("not a readable PNG: " + why);
    }
    return out;
}

// mgr must stay the first member: libjpeg only knows a pointer to it, and on_jpeg_error casts that
// pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return. The text is formatted first, while cinfo still holds
// the error's details.
void on_jpeg_error(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Replaces the default handler, which prints to stderr.
void ignore_jpeg_message(j_common_ptr) {}

void catch_jpeg_errors(jpeg_decompress_struct& cinfo, JpegError& err) {
    // jpeg_std_error fills in every handler and returns its argument, so the two replacements have
    // to come after it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = on_jpeg_error;
    err.mgr.output_message = ignore_jpeg_message;
    err.message[0] = 0;
}

void read_from_memory(jpeg_decompress_struct& cinfo, std::string_view bytes) {
    // The bytes are not copied; they must stay alive until decompression ends.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
}

// libjpeg reports errors by longjmp; nothing with a destructor may live
// between setjmp and the calls that can jump, hence the plain buffers.
wz::Result<PictureSize> jpeg_size(std::string_view bytes) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    catch_jpeg_errors(cinfo, err);
    // Zero on the first pass; on_jpeg_error comes back here with 1. It is set before
    // jpeg_create_decompress because that call can raise an error too.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return wz::failure(std::string("not a readable JPEG: ") + err.message);
    }
    jpeg_create_decompress(&cinfo);
    read_from_memory(cinfo, bytes);
    jpeg_read_header(&cinfo, TRUE);
    PictureSize size{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    jpeg_destroy_decompress(&cinfo);
    return size;
}

wz::Result<Rgba> decode_jpeg(std::string_view bytes) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    catch_jpeg_errors(cinfo, err);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        return wz::failure(std::string("not a readable JPEG: ") + err.message);
    }
    jpeg_create_decompress(&cinfo);
    read_from_memory(cinfo, bytes);
    jpeg_read_header(&cinfo, TRUE);
    if (!fits_avatar({static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)})) {
        jpeg_destroy_decompress(&cinfo);
        return too_large();
    }
    // Goes between reading the header, which picks a default colour space, and starting the
    // decompression, which fixes it. Greyscale files come out as three channels as well, which the
    // 3-byte arithmetic below relies on.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * height * 3));
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return wz::failure("out of memory decoding JPEG");
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(cinfo.output_scanline) * width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Has a destructor, so it is declared only after the last libjpeg call that can jump.
    Rgba out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        // Widens RGB to opaque RGBA: pixel 5 goes from bytes 15-17 to bytes 20-22, with its alpha
        // in byte 23.
        std::memcpy(&out.pixels[i * 4], pixels + i * 3, 3);
        out.pixels[i * 4 + 3] = 255;
    }
    std::free(pixels);
    return out;
}

}  // namespace

// Both limits are inclusive and each side counts alone: 256 x 256 fits, while 257 x 1 and 0 x 10
// do not.
bool fits_avatar(PictureSize size) {
    return size.width > 0 && size.height > 0 && size.width <= kAvatarSide && size.height <= kAvatarSide;
}

wz::Result<PictureSize> picture_size(std::string_view bytes) {
    if (is_png(bytes)) return png_size(bytes);
    if (is_jpeg(bytes)) return jpeg_size(bytes);
    return wz::failure("picture is neither PNG nor JPEG");
}

wz::Result<Rgba> decode_picture(std::string_view bytes) {
    if (is_png(bytes)) return decode_png(bytes);
    if (is_jpeg(bytes)) return decode_jpeg(bytes);
    return wz::failure("picture is neither PNG nor JPEG");
}

wz::Result<std::string> encode_png(const Rgba& image) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, this pass only reports the size needed; the second one writes. libpng
    // is not told the length of pixels, so it must hold width * height * 4 bytes.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        return wz::failure(std::string("PNG encoding failed: ") + img.message);
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        return wz::failure(std::string("PNG encoding failed: ") + img.message);
    }
    out.resize(size);
    return out;
}

wz::Result<std::string> avatar_from_upload(std::string_view bytes) {
    auto decoded = decode_picture(bytes);
    if (!decoded.ok()) return decoded.error();
    // Only dimensions and pixels survive in Rgba, so metadata in the upload is not carried into
    // the stored PNG.
    return encode_png(decoded.value());
}

namespace {

// Splits 0xRRGGBB into bytes, so 0xF2C94C becomes F2, C9, 4C. Coordinates are not checked; callers
// loop inside the image.
void put(Rgba& img, int x, int y, std::uint32_t rgb, std::uint8_t a = 255) {
    auto* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = a;
}

// All zero bytes means fully transparent, which is what draw_badge leaves outside its circle.
Rgba blank(int side) {
    Rgba img;
    img.width = img.height = side;
    img.pixels.assign(static_cast<std::size_t>(side) * side * 4, 0);
    return img;
}

}  // namespace

Rgba draw_badge(std::uint32_t rgb, int rays, int side) {
    Rgba img = blank(side);
    // The centre lies between pixels for an even side. At side 128, c is 63.5 and r is 58.88, and
    // the rim starts about 50.6 from the centre.
    double c = (side - 1) / 2.0, r = side * 0.46;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double dx = x - c, dy = y - c, d = std::hypot(dx, dy);
            if (d > r) continue;
            if (d > r * 0.86) { put(img, x, y, 0xF2C94C); continue; }  // gold rim
            // A star of `rays` points in white over the badge colour.
            double ang = std::atan2(dy, dx);
            // Runs from 0 to 1 and peaks `rays` times per turn, so the star's edge swings between
            // 0.32 r and 0.60 r, about 18.8 to 35.3 at side 128.
            double wave = std::cos(ang * rays) * 0.5 + 0.5;
            double star = r * (0.32 + 0.28 * wave);
            put(img, x, y, d < star ? 0xFFFFFF : rgb);
        }
    }
    return img;
}

Rgba draw_default_avatar(int side) {
    Rgba img = blank(side);
    double c = (side - 1) / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double dx = x - c;
            bool head = std::hypot(dx, y - side * 0.38) < side * 0.18;
            // Dividing dx by 1.2 stretches the circle sideways into shoulders. Its centre is near
            // the bottom edge, which cuts off the lower part; at side 128 it sits at y 121.6.
            bool body = std::hypot(dx / 1.2, y - side * 0.95) < side * 0.38;
            put(img, x, y, head || body ? 0xE0E6ED : 0x5B7083);
        }
    }
    return img;
}

}  // namespace wz::legacy
