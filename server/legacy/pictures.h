#pragma once
// Server-side pictures: uploaded avatars are decoded with libpng/libjpeg,
// bounded and re-encoded as PNG, so what we serve is always a picture we
// wrote ourselves. Badges and the default avatar are drawn here too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::legacy {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The catalogue's pictures are 256 x 256, the most an avatar ever needs. A few
// kilobytes of PNG can declare a picture of many megabytes, so anything larger
// is refused from its header before a single row is decoded.
inline constexpr int kAvatarSide = 256;
bool fits_avatar(PictureSize size);

// PNG or JPEG, told apart by signature, never by name or declared type.
// The size comes from the header alone: nothing is decoded.
wz::Result<PictureSize> picture_size(std::string_view bytes);
// Refuses a picture that does not fit an avatar before decoding it.
wz::Result<Rgba> decode_picture(std::string_view bytes);
wz::Result<std::string> encode_png(const Rgba& image);

// An upload turned into the PNG we store.
wz::Result<std::string> avatar_from_upload(std::string_view bytes);

// Simple drawn pictures: a coloured medal for a badge and a neutral head.
Rgba draw_badge(std::uint32_t rgb, int rays, int side = 128);
Rgba draw_default_avatar(int side = 128);

}  // namespace wz::legacy
