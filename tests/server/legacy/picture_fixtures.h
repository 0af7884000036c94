#pragma once
// A real, valid PNG of one grey level: a few kilobytes that decode to a
// picture of width x height x 4 bytes, the shape of a decompression bomb.
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace wz::legacy::testing {

inline std::string flat_grey_png(int width, int height) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 90);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace wz::legacy::testing
